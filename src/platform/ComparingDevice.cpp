/*
 * Writes read the same number of bytes from the original until the first difference, which clears
 * m_same for good.
 */
#include "platform/ComparingDevice.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
constexpr qint64 kChunk = 64 * 1024;
}

ComparingDevice::ComparingDevice(QIODevice* original) : m_original(original), m_same(original != nullptr) {}

// An original longer than what was written fails here; a null one stops at m_same.
bool ComparingDevice::matches() const { return m_same && m_original->atEnd(); }

qint64 ComparingDevice::readData(char*, qint64) { return -1; }

qint64 ComparingDevice::writeData(const char* data, qint64 length)
{
    // A difference is final: the rest is taken without reading the original.
    for (qint64 done = 0; m_same && done < length;) {
        const qint64 piece = std::min(kChunk, length - done);
        m_chunk.resize(std::size_t(piece));
        // A short read means the original ended first or failed, and counts as a difference.
        m_same = m_original->read(m_chunk.data(), piece) == piece
            && std::memcmp(m_chunk.data(), data + done, std::size_t(piece)) == 0;
        done += piece;
    }
    return length;
}

} // namespace platform
