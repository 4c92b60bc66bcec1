#pragma once
// Shared by the libFuzzer targets that read files: a Qt core application for
// the parts that need one, quiet debugger output, and a private scratch
// folder for the readers that take a path.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace fuzz {

inline void dropMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Debug lines and warnings are expected for broken input; only the
    // fatal kinds are worth seeing.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Call once from LLVMFuzzerInitialize.
inline void initQt()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropMessages);
    static QCoreApplication app(argc, argv);
}

// One scratch folder for the whole run, removed at exit.
inline const QString& scratch()
{
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        std::abort();
    }
    static const QString path = dir.path();
    return path;
}

inline QString scratchPath(const QString& name)
{
    return scratch() + QLatin1Char('/') + name;
}

// Replaces the file with exactly these bytes.
inline void writeFile(const QString& path, std::span<const std::uint8_t> bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

} // namespace fuzz
