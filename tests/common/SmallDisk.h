#pragma once
// A folder on a small file system of its own, for tests of what a save does
// when the disk is full or the folder may not be written. It mounts a tmpfs,
// which needs the private mount namespace every test runs in (netns-run.sh).
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class SmallDisk {
public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // False (with the reason in error()) where no tmpfs can be mounted.
    bool ready() const { return m_mounted; }
    QString error() const { return m_error; }

    QString path(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

    // Takes every free block, so the next write of even one byte fails.
    bool fill();
    // Makes the whole file system read-only: no file can be made in it.
    bool makeReadOnly();
    // Makes it writable again, its files kept.
    bool makeWritable();
    // Files in the folder other than those named (a stray temporary file).
    QStringList strayFiles(const QStringList& expected) const;

private:
    QTemporaryDir m_dir;
    QString m_root;
    bool m_mounted = false;
    QString m_error;
};

// Saves `name` with `save` on a full disk, in a read-only folder and past the
// file-size limit (in a child, which must go on), each holding an old file of
// that name: the save must fail and leave the old file byte for byte, with no
// temporary file beside it. `save` gets the file's path and returns whether
// it reported success.
void expectFailedSavesKeepTheOldFile(const QString& name, const std::function<bool(const QString& path)>& save);
