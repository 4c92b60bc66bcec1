/*
 * Gathers pieces in one buffer that flush() sends on when the next piece would overflow it; a
 * piece of a block or more then skips the buffer.
 */
#include "platform/BlockWriter.h"

#include <algorithm>

namespace platform {

BlockWriter::BlockWriter(QIODevice& device) : m_device(device) { m_block.reserve(kBlock); }

void BlockWriter::write(const void* data, qint64 length)
{
    if (m_block.size() + length > kBlock) {
        flush();
        if (length >= kBlock) {
            put(static_cast<const char*>(data), length);
            return;
        }
    }
    m_block.append(static_cast<const char*>(data), length);
}

bool BlockWriter::finish()
{
    flush();
    return m_ok;
}

void BlockWriter::flush()
{
    put(m_block.constData(), m_block.size());
    // resize(0) keeps the reserved memory for the next block.
    m_block.resize(0);
}

void BlockWriter::put(const char* data, qint64 length)
{
    for (qint64 done = 0; m_ok && done < length;) {
        const qint64 n = m_device.write(data + done, length - done);
        // Zero bytes taken counts as failure too, or this loop would never end.
        m_ok = n > 0;
        done += std::max<qint64>(n, 0);
    }
}

} // namespace platform
