#pragma once
// A change of several rows as the one-row handlers that carry each of its
// rows see it: whether they run for a group, what the group's first row set,
// and what went wrong on the way. The multi-row edits start and end it.
#include <cstdint>

class GroupEdit {
public:
    // The one-row handlers run for a group (online: each row's value is checked against the first row's).
    bool active() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    // The group changes the codec mode: the one-row sequence neither asks nor reports progress.
    bool codec() const { return m_codec; }
    void setCodec(bool on) { m_codec = on; }
    // The first row's destination and band block, which the other rows' plan values must fit.
    void setReference(std::uint8_t destination, std::uint8_t bandBlock)
    {
        m_refDestination = destination;
        m_refBandBlock = bandBlock;
    }
    std::uint8_t referenceDestination() const { return m_refDestination; }
    std::uint8_t referenceBandBlock() const { return m_refBandBlock; }
    // A row refused the value; its cell is marked and the walk goes on.
    void refuse() { m_refused = true; }
    bool refused() const { return m_refused; }
    void clearRefused() { m_refused = false; }
    // A row's request failed: the walk ends with the not-applied notice.
    void fail() { m_failed = true; }
    bool failed() const { return m_failed; }
    void clearFailed() { m_failed = false; }
    // The reply to the row's request came (or the row sent none).
    void setReplied(bool replied) { m_replied = replied; }
    bool replied() const { return m_replied; }
    // A band-block change of a receiver whose firmware is too old asks once for the group.
    void setBandBlockFirmwareWarning(bool on) { m_bandBlockFirmwareWarning = on; }
    bool bandBlockFirmwareWarning() const { return m_bandBlockFirmwareWarning; }
    // The group is over.
    void end()
    {
        m_codec = false;
        m_active = false;
        m_bandBlockFirmwareWarning = false;
    }

private:
    bool m_active = false;
    bool m_codec = false;
    bool m_refused = false;
    bool m_failed = false;
    bool m_replied = false;
    bool m_bandBlockFirmwareWarning = false;
    std::uint8_t m_refDestination = 0, m_refBandBlock = 0;
};
