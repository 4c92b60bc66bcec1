#pragma once
// Stand-in for the socket manager until the device link lands: the frame owns
// one for the life of the program and deletes it before the data manager.
class SocketManagerStandIn {
public:
    // Stops and removes every socket window.
    void RemoveAll() { ++removeAllCount; }
    int removeAllCount = 0;
};
