#pragma once
// Writes a stream of small and large pieces to a device in blocks of up to
// 64 KiB, so that a large file is never held whole in memory a second time.
// After a failed write nothing more is written; finish() says whether every
// byte reached the device.
#include <QByteArray>
#include <QIODevice>

namespace platform {

class BlockWriter {
public:
    explicit BlockWriter(QIODevice& device);
    void write(const void* data, qint64 length);
    bool finish();

private:
    static constexpr qint64 kBlock = 64 * 1024;
    void flush();
    void put(const char* data, qint64 length);

    QIODevice& m_device;
    QByteArray m_block;
    bool m_ok = true;
};

} // namespace platform
