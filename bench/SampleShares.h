#pragma once
// Where this process's user time goes, by code: perf samples it for a while
// (when perf is on the machine and may watch it), and the user-space samples
// are shared out among the program's own code (this executable), Qt's
// libraries and the rest (the C and C++ libraries, GLib ...). Kernel samples
// are left out: inside a private namespace perf may not take them, and the
// process's own figures already give its kernel time. perf runs as a child
// process, so its own time is not counted in this process's figures.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <optional>

namespace benchperf {

struct Shares {
    double program = 0, qt = 0, other = 0; // % of user-space samples
    int samples = 0;
};

class SampleShares {
public:
    // Starts sampling for `seconds`; nothing happens where perf is missing.
    void start(int seconds)
    {
        m_perf = QStandardPaths::findExecutable(QStringLiteral("perf"));
        if (m_perf.isEmpty() || !m_dir.isValid())
            return;
        m_process.setProgram(m_perf);
        m_process.setArguments({QStringLiteral("record"), QStringLiteral("-q"), QStringLiteral("-F"),
                                QStringLiteral("999"), QStringLiteral("-p"), QString::number(getpid()),
                                QStringLiteral("-o"), data(), QStringLiteral("--"), QStringLiteral("sleep"),
                                QString::number(seconds)});
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        m_started = m_process.waitForStarted(5000);
    }

    // The shares once the sampling has ended; none when perf did not run or
    // could not watch this process.
    std::optional<Shares> finish()
    {
        if (!m_started || !m_process.waitForFinished(15000) || m_process.exitCode() != 0)
            return std::nullopt;
        QProcess report;
        report.start(m_perf, {QStringLiteral("report"), QStringLiteral("-i"), data(), QStringLiteral("--sort"),
                              QStringLiteral("dso"), QStringLiteral("--stdio"), QStringLiteral("-q"),
                              QStringLiteral("--show-nr-samples")});
        if (!report.waitForFinished(60000) || report.exitCode() != 0)
            return std::nullopt;
        // "    41.83%           563  [kernel.kallsyms]"
        static const QRegularExpression line(QStringLiteral("^\\s*([0-9.]+)%\\s+([0-9]+)\\s+(\\S.*)$"));
        Shares s;
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        for (const QString& text : QString::fromLocal8Bit(report.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = line.match(text);
            if (!m.hasMatch())
                continue;
            const int n = m.captured(2).toInt();
            const QString dso = m.captured(3).trimmed();
            if (dso.startsWith(QLatin1String("[kernel")) || dso.startsWith(QLatin1String("[guest")))
                continue;
            s.samples += n;
            if (dso == self)
                s.program += n;
            else if (dso.startsWith(QLatin1String("libQt6")))
                s.qt += n;
            else
                s.other += n;
        }
        if (s.samples == 0)
            return std::nullopt;
        s.program *= 100.0 / s.samples;
        s.qt *= 100.0 / s.samples;
        s.other *= 100.0 / s.samples;
        return s;
    }

private:
    QString data() const { return m_dir.filePath(QStringLiteral("perf.data")); }

    QTemporaryDir m_dir;
    QString m_perf;
    QProcess m_process;
    bool m_started = false;
};

} // namespace benchperf
