#pragma once
// The analyzer's pause of a running scan around the frame's modal
// operations: a tick that meets the request parks its timer id, and the
// record changes of the scan are made under the same lock.
#include <functional>
#include <mutex>

class ScanPause {
public:
    // The frame's request, under the lock.
    void Request();
    // A tick meets a request: its timer id is parked; true when it was.
    bool Park(int timerId);
    // The request lifted: the parked timer id, or -1.
    int Lift();
    // A change to the records, under the lock.
    void Locked(const std::function<void()>& change);

    std::mutex lock;
    bool pauseRequested = false;
    int pausedStep = -1; // timer id
};
