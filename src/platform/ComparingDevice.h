#pragma once
// A write-only device that compares what is written with the bytes of an
// original (a file open for reading), piece by piece as they come, so that
// neither side is ever held whole in memory.
#include <QIODevice>

#include <vector>

namespace platform {

class ComparingDevice final : public QIODevice {
public:
    // Without an original nothing matches.
    explicit ComparingDevice(QIODevice* original);

    // Every byte written equals the original's, and the original has no more.
    bool matches() const;

protected:
    qint64 readData(char* data, qint64 length) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    QIODevice* m_original;
    bool m_same;
    std::vector<char> m_chunk;
};

} // namespace platform
