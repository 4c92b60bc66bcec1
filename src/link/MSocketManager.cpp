/*
 * Keeps three lists of socket windows behind one set of static helpers, which the public methods
 * call with the list of their kind. A window comes in through add, which takes ownership, and
 * leaves through destroy, which closes, halts and then frees it. Removal takes the window out of
 * its list before destroying it, so a lookup made meanwhile no longer finds it.
 */
#include "link/MSocketManager.h"

#include <algorithm>

CMSocketManager::~CMSocketManager()
{
    RemoveAllReceiverSockets();
    RemoveAllZavSockets();
    RemoveAllZqSockets();
}

CMMSocket* CMSocketManager::add(List& list, std::unique_ptr<CMMSocket> socket)
{
    if (!socket)
        return nullptr;
    socket->closeSockets();
    list.push_back(std::move(socket));
    return list.back().get();
}

CMMSocket* CMSocketManager::find(const List& list, std::uint32_t address)
{
    for (const auto& s : list)
        if (s->address == address)
            return s.get();
    return nullptr;
}

void CMSocketManager::destroy(std::unique_ptr<CMMSocket> socket)
{
    // Stop before destruction, so that no worker outlives the buffers it uses.
    socket->closeSockets(); // wakes a worker blocked on the connection
    socket->halt();
    if (socket->inHandler()) {
        // Removed from inside one of its own handlers: freed once it returns.
        socket->closeHandle();
        // The deletion is left to the event loop, because the HandlerScope of the running handler
        // still has to decrement the depth counter inside this object.
        socket.release()->deleteLater();
        return;
    }
    socket.reset();
}

void CMSocketManager::remove(List& list, std::uint32_t address)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s->address == address; });
    if (it == list.end())
        return;
    std::unique_ptr<CMMSocket> socket = std::move(*it);
    list.erase(it);
    destroy(std::move(socket));
}

void CMSocketManager::removeAll(List& list)
{
    // The windows move to a local list first, so that a lookup or removal made while they are
    // being destroyed meets an empty list and not one under iteration.
    List taken = std::move(list);
    list.clear();
    for (auto& s : taken)
        destroy(std::move(s));
}

CMMSocket* CMSocketManager::AddReceiverSocket(std::unique_ptr<CMMSocket> s) { return add(m_receivers, std::move(s)); }
CMMSocket* CMSocketManager::AddZavSocket(std::unique_ptr<CMMSocket> s) { return add(m_remoteUnits, std::move(s)); }
CMMSocket* CMSocketManager::AddZqSocket(std::unique_ptr<CMMSocket> s) { return add(m_baseUnits, std::move(s)); }
CMMSocket* CMSocketManager::FindReceiverSocket(std::uint32_t a) const { return find(m_receivers, a); }
CMMSocket* CMSocketManager::FindZavSocket(std::uint32_t a) const { return find(m_remoteUnits, a); }
CMMSocket* CMSocketManager::FindZqSocket(std::uint32_t a) const { return find(m_baseUnits, a); }
void CMSocketManager::RemoveReceiverSocket(std::uint32_t a) { remove(m_receivers, a); }
void CMSocketManager::RemoveZavSocket(std::uint32_t a) { remove(m_remoteUnits, a); }
void CMSocketManager::RemoveZqSocket(std::uint32_t a) { remove(m_baseUnits, a); }
void CMSocketManager::RemoveAllReceiverSockets() { removeAll(m_receivers); }
void CMSocketManager::RemoveAllZavSockets() { removeAll(m_remoteUnits); }
void CMSocketManager::RemoveAllZqSockets() { removeAll(m_baseUnits); }
