// Runs every benchmark program the build lists, one after the other, each
// in a temporary folder of its own and under a time-out, and prints one line
// per figure: the figure, its goal and whether it met it. A missed goal is
// reported; a program that does not run to its end (exit status, time-out,
// an error a benchmark reports, a figure a goal names but the run lacks)
// makes the exit status 1.
//
//   dez_bench_run <bin folder> <goals file> [--full] [--logs <folder>] [--xvfb-display N] [name ...]
//
// The goals file has one entry a line ('#' starts a comment):
//   <program> <benchmark> <figure> <'<' | '<=' | '>' | '>='> <number> [unit]
//   <program> timeout <seconds>
//   <program> quick-env NAME=VALUE     (left out with --full)
//   <program> xvfb                     (runs it a second time on a real X server)
// A program marked xvfb runs offscreen, then again with a private Xvfb the
// runner starts on display N (93 unless told) and ends by its process id;
// its figures there are reported under <program>[xvfb], against the same goals.
// <benchmark> is a benchmark's name or the start of it up to a '/' (its
// arguments); <figure> is "time" (real time per iteration) or a counter's
// name. Units of time convert the benchmark's own; other units are labels.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Reads a goals file into one Program per name, runs the listed benchmark programs in turn, judges
// the JSON each one writes against its goals, and prints a line per figure and a summary table.
// main parses the arguments, loads the goals with parseGoals and calls runProgram for each chosen
// name; an entry marked xvfb runs once more while a PrivateXServer lives. runProgram gathers a run
// in an Outcome, where the first recorded reason for a failure stays. Goals are checked while they
// are read, so the later steps compare and convert without checking again.
constexpr int kDefaultTimeoutS = 300;

// One figure line of the goals file. parseGoals lets in four values of op, and for "time" a unit
// that secondsPerUnit knows; isMet and figureOf rely on both.
struct Goal {
    QString benchmark;
    QString figure;
    QString op;
    double value = 0;
    // Takes part in the arithmetic for "time" alone; for a counter it is just printed beside the
    // number.
    QString unit;
};

struct Program {
    std::vector<Goal> goals;
    int timeoutS = kDefaultTimeoutS;
    // NAME=VALUE pairs. runProgram inserts them after its own variables, so an entry here can
    // replace one of those.
    QStringList quickEnv;
    bool xvfb = false;
};

// ran stays false until the end of runProgram, which sets it when why is still empty. Goals judged
// before a failure still count in met and missed.
struct Outcome {
    QString program;
    bool ran = false;
    QString why; // when it did not
    int met = 0;
    int missed = 0;
    double seconds = 0;
};

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

std::optional<double> secondsPerUnit(const QString& unit)
{
    if (unit == QLatin1String("ns"))
        return 1e-9;
    if (unit == QLatin1String("us"))
        return 1e-6;
    if (unit == QLatin1String("ms"))
        return 1e-3;
    if (unit == QLatin1String("s"))
        return 1.0;
    return std::nullopt;
}

// Stops at the first line it cannot read and puts path, line number and text into error. Entries
// read up to that point stay in programs, so the map is complete only when this returns true.
bool parseGoals(const QString& path, std::map<QString, Program>& programs, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    int lineNo = 0;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    while (!file.atEnd()) {
        ++lineNo;
        QString line = QString::fromUtf8(file.readLine());
        // Without a '#', indexOf gives -1 and left(-1) returns the whole line. Trimming before the
        // split keeps empty fields out, so f[0] is the program's name.
        line = line.left(line.indexOf(QLatin1Char('#'))).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(space);
        const auto bad = [&] {
            *error = QStringLiteral("%1:%2: cannot read \"%3\"").arg(path).arg(lineNo).arg(line);
            return false;
        };
        // This entry has two fields, so it must be taken before the check for at least three.
        if (f.size() == 2 && f[1] == QLatin1String("xvfb")) {
            programs[f[0]].xvfb = true;
            continue;
        }
        if (f.size() < 3)
            return bad();
        // Creates the entry with its defaults when the name is new, so the lines of one program
        // may come in any order.
        Program& p = programs[f[0]];
        if (f[1] == QLatin1String("timeout")) {
            bool ok = false;
            p.timeoutS = f[2].toInt(&ok);
            // A time-out must be a positive whole number. A later timeout line for the same
            // program replaces the earlier one.
            if (!ok || p.timeoutS <= 0)
                return bad();
        } else if (f[1] == QLatin1String("quick-env")) {
            if (!f[2].contains(QLatin1Char('=')))
                return bad();
            p.quickEnv << f[2];
        } else {
            static const QStringList ops = {QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                            QStringLiteral(">=")};
            bool ok = false;
            // "prog BM_Load time < 2.5 ms" has six fields; a figure without a unit has five.
            if (f.size() < 5 || f.size() > 6 || !ops.contains(f[3]))
                return bad();
            Goal g{f[1], f[2], f[3], f[4].toDouble(&ok), f.size() == 6 ? f[5] : QString()};
            // A time goal with a missing or unknown unit is refused here because figureOf
            // dereferences secondsPerUnit(g.unit) without a check.
            if (!ok || (g.figure == QLatin1String("time") && !secondsPerUnit(g.unit)))
                return bad();
            p.goals.push_back(g);
        }
    }
    return true;
}

bool matches(const QString& name, const QString& pattern)
{
    // The added '/' keeps longer names apart: the goal "BM_Load" takes "BM_Load" and "BM_Load/64"
    // but not "BM_LoadAll".
    return name == pattern || name.startsWith(pattern + QLatin1Char('/'));
}

bool isMet(double figure, const Goal& g)
{
    if (g.op == QLatin1String("<"))
        return figure < g.value;
    if (g.op == QLatin1String("<="))
        return figure <= g.value;
    if (g.op == QLatin1String(">"))
        return figure > g.value;
    // What is left is ">=", since parseGoals admits no fifth sign.
    return figure >= g.value;
}

QString number(double v)
{
    const double a = std::abs(v);
    // Fewer decimals for larger figures: 250.04 prints as 250.0, 12.345 with two decimals, 0.0567
    // as 0.057 and 0.00123 with five. Zero is tested first so that it does not fall through to
    // five decimals.
    const int decimals = a == 0 || a >= 100 ? 1 : a >= 1 ? 2 : a >= 0.01 ? 3 : 5;
    return QString::number(v, 'f', decimals);
}

void printLine(const QString& name, const QString& figure, const QString& value, const QString& goal,
               const QString& verdict)
{
    // A negative width pads on the right, a positive one on the left. Widths are minimums, so a
    // long name pushes the other columns along and is not cut. Qt::endl flushes, which shows each
    // line as soon as it is known.
    out() << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(name, -58)
                 .arg(figure, -28)
                 .arg(value, 14)
                 .arg(goal, -16)
                 .arg(verdict)
          << Qt::endl;
}

// The figure a goal names in one benchmark's result, in the goal's unit.
std::optional<double> figureOf(const QJsonObject& run, const Goal& g)
{
    if (g.figure == QLatin1String("time")) {
        const auto from = secondsPerUnit(run.value(QStringLiteral("time_unit")).toString());
        const QJsonValue t = run.value(QStringLiteral("real_time"));
        if (!from || !t.isDouble())
            return std::nullopt;
        // Goes through seconds: 1500 in "us" against a goal in "ms" is 1500 * 1e-6 / 1e-3 = 1.5.
        return t.toDouble() * *from / *secondsPerUnit(g.unit);
    }
    // Counters lie in the run's object under their own names, beside the standard fields, and are
    // taken without conversion.
    const QJsonValue v = run.value(g.figure);
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

// Ends a program still running and everything it started (its own process group).
void endGroup(QProcess& process, qint64 pid)
{
    // A negative pid signals the whole process group, which works because runProgram makes the
    // child the leader of its own group. The guard matters: kill(0) would hit the runner's own
    // group and kill(-1) every process it may signal.
    if (pid > 1)
        ::kill(-pid_t(pid), SIGKILL);
    process.waitForFinished(5000);
}

QString tail(const QString& path, int lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList all = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The separator carries four spaces so that the following lines align with the first, which
    // the caller indents itself. max keeps the start at 0 for logs shorter than the number of
    // lines asked for.
    return all.mid(std::max(0, int(all.size()) - lines)).join(QStringLiteral("\n    "));
}

// A private X server for the runs on a real display, ended by its own pid.
class PrivateXServer {
public:
    explicit PrivateXServer(int display) : m_display(display)
    {
        m_process.setProgram(QStringLiteral("Xvfb"));
        m_process.setArguments({QStringLiteral(":%1").arg(display), QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1920x2600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
        // Waits at most 50 x 100 ms = 5 s for the socket that shows the server takes connections.
        // waitForFinished serves as the sleep because it returns early if Xvfb exits, for instance
        // when the display is taken.
        for (int i = 0; i < 50 && m_process.state() == QProcess::Running && !QFileInfo::exists(socket); ++i)
            m_process.waitForFinished(100);
        m_running = m_process.state() == QProcess::Running && QFileInfo::exists(socket);
    }
    ~PrivateXServer()
    {
        // Covers a server that never started or has already exited; there is then no process id to
        // signal.
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        // SIGTERM comes first so that Xvfb can remove its socket and lock file; kill follows only
        // if it has not ended after 5 s.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The object owns a running process and ends it in its destructor, so it must have one owner.
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    bool running() const { return m_running; }
    QString display() const { return QStringLiteral(":%1").arg(m_display); }

private:
    int m_display;
    QProcess m_process;
    bool m_running = false;
};

// Runs one program offscreen, or on the X server `display` names when given.
Outcome runProgram(const QString& binDir, const QString& name, const Program& entry, bool full,
                   const QString& logDir, const QString& display = QString())
{
    const QString label = display.isEmpty() ? name : name + QStringLiteral("[xvfb]");
    Outcome o{label};
    // Deleted with everything in it when this function returns, so the results must be read before
    // that. The log goes to logDir and outlives the run.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/dez-bench-XXXXXX"));
    if (!home.isValid()) {
        o.why = QStringLiteral("no temporary folder");
        return o;
    }
    const QString json = home.filePath(QStringLiteral("result.json"));
    const QString log = logDir + QLatin1Char('/') + name + (display.isEmpty() ? QString() : QStringLiteral("-xvfb"))
                        + QStringLiteral(".log");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Whatever a benchmark or the program it starts writes stays in its folder.
    for (const char* var : {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                            "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR"})
        env.insert(QString::fromLatin1(var), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    // section splits at the first '=' only: "OPTS=a=b" sets OPTS to "a=b".
    if (!full)
        for (const QString& kv : entry.quickEnv)
            env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(log);
    // Runs in the child between fork and exec, where only async-signal-safe calls such as setpgid
    // are allowed. It makes the child a group leader, so that endGroup reaches its descendants
    // too.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    QElapsedTimer wall;
    wall.start();
    process.start(binDir + QLatin1Char('/') + name,
                  {QStringLiteral("--benchmark_out=") + json, QStringLiteral("--benchmark_out_format=json")});
    if (!process.waitForStarted(10000)) {
        o.why = QStringLiteral("did not start: ") + process.errorString();
        return o;
    }
    // Taken while the program runs, since QProcess reports 0 once it has ended.
    const qint64 pid = process.processId();
    const bool finished = process.waitForFinished(entry.timeoutS * 1000);
    o.seconds = double(wall.elapsed()) / 1000.0;
    if (!finished) {
        endGroup(process, pid);
        o.why = QStringLiteral("timed out after %1 s").arg(entry.timeoutS);
    } else if (process.exitStatus() != QProcess::NormalExit) {
        o.why = QStringLiteral("crashed");
    } else if (process.exitCode() != 0) {
        o.why = QStringLiteral("exit status %1").arg(process.exitCode());
    }

    QFile result(json);
    QJsonArray runs;
    // Read even after a time-out or a crash, so that results already written are still printed. A
    // missing or cut-off file leaves runs empty.
    if (result.open(QIODevice::ReadOnly))
        runs = QJsonDocument::fromJson(result.readAll()).object().value(QStringLiteral("benchmarks")).toArray();
    if (o.why.isEmpty() && runs.isEmpty())
        o.why = QStringLiteral("no results");

    // Runs parallel to entry.goals; a goal still false after the loop matched no benchmark, which
    // counts as a failure of the program.
    std::vector<bool> goalSeen(entry.goals.size(), false);
    for (const QJsonValue& v : runs) {
        const QJsonObject run = v.toObject();
        // Aggregates are means, medians and the like over repetitions; judging them too would
        // count one goal more than once.
        if (run.value(QStringLiteral("run_type")).toString() == QLatin1String("aggregate"))
            continue;
        QString bench = run.value(QStringLiteral("name")).toString();
        const QString line = label + QLatin1Char('/') + bench;
        if (run.value(QStringLiteral("error_occurred")).toBool()) {
            const QString message = run.value(QStringLiteral("error_message")).toString();
            printLine(line, QString(), QString(), QString(), QStringLiteral("FAILED: ") + message);
            if (o.why.isEmpty())
                o.why = message;
            continue;
        }
        bool any = false;
        for (std::size_t i = 0; i < entry.goals.size(); ++i) {
            const Goal& g = entry.goals[i];
            if (!matches(bench, g.benchmark))
                continue;
            // Set before the figure is looked up: a benchmark that ran without the figure is
            // reported as such and not as missing.
            goalSeen[i] = true;
            any = true;
            const QString goal = QStringLiteral("%1 %2 %3").arg(g.op, QString::number(g.value), g.unit).trimmed();
            const auto figure = figureOf(run, g);
            if (!figure) {
                printLine(line, g.figure, QStringLiteral("-"), goal, QStringLiteral("FAILED: no figure"));
                if (o.why.isEmpty())
                    o.why = QStringLiteral("%1 has no %2").arg(bench, g.figure);
                continue;
            }
            const bool met = isMet(*figure, g);
            (met ? o.met : o.missed) += 1;
            printLine(line, g.figure, (number(*figure) + QLatin1Char(' ') + g.unit).trimmed(),
                      QStringLiteral("goal ") + goal, met ? QStringLiteral("met") : QStringLiteral("MISSED"));
        }
        // A benchmark without a goal still gets a line, with its time in its own unit, and leaves
        // the counts alone.
        if (!any) {
            const QString unit = run.value(QStringLiteral("time_unit")).toString();
            printLine(line, QStringLiteral("time"),
                      number(run.value(QStringLiteral("real_time")).toDouble()) + QLatin1Char(' ') + unit,
                      QStringLiteral("no goal"), QStringLiteral("-"));
        }
    }
    for (std::size_t i = 0; i < entry.goals.size(); ++i)
        if (!goalSeen[i] && o.why.isEmpty())
            o.why = QStringLiteral("no result for %1").arg(entry.goals[i].benchmark);
    o.ran = o.why.isEmpty();
    if (!o.ran) {
        printLine(label, QString(), QString(), QString(), QStringLiteral("FAILED TO RUN: ") + o.why);
        const QString last = tail(log, 8);
        if (!last.isEmpty())
            out() << "    " << last << Qt::endl;
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool full = false;
    QString logDir;
    QStringList only;
    QStringList positional;
    int xvfbDisplay = 93;
    // An option that needs a value but comes last falls through to the positional arguments.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--full"))
            full = true;
        else if (args[i] == QLatin1String("--logs") && i + 1 < args.size())
            logDir = args[++i];
        else if (args[i] == QLatin1String("--xvfb-display") && i + 1 < args.size())
            xvfbDisplay = args[++i].toInt();
        else
            positional << args[i];
    }
    if (positional.size() < 2) {
        std::fprintf(stderr, "usage: dez_bench_run <bin folder> <goals file> [--full] [--logs <folder>] "
                             "[--xvfb-display N] [name ...]\n");
        return 2;
    }
    // Made absolute because each program starts with its temporary folder as working directory.
    const QString binDir = QFileInfo(positional[0]).absoluteFilePath();
    only = positional.mid(2);
    if (logDir.isEmpty())
        logDir = binDir + QStringLiteral("/../bench-logs");
    logDir = QFileInfo(logDir).absoluteFilePath();
    QDir().mkpath(logDir);

    std::map<QString, Program> programs;
    QString error;
    if (!parseGoals(positional[1], programs, &error)) {
        std::fprintf(stderr, "dez_bench_run: %s\n", qPrintable(error));
        return 2;
    }
    // The build's list of benchmark programs, one name a line.
    QFile list(binDir + QStringLiteral("/benchmarks.txt"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "dez_bench_run: no benchmarks.txt in %s\n", qPrintable(binDir));
        return 2;
    }
    QStringList names = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    names.sort();
    // Unknown names end the program before anything is run. A goals entry for an unlisted program,
    // checked next, gives just a warning.
    for (const QString& n : only)
        if (!names.contains(n)) {
            std::fprintf(stderr, "dez_bench_run: no benchmark %s\n", qPrintable(n));
            return 2;
        }
    for (const auto& [name, entry] : programs)
        if (!names.contains(name))
            std::fprintf(stderr, "dez_bench_run: goals name %s, which the build does not list\n", qPrintable(name));

    out() << (full ? "Full runs" : "Quick runs (--full for the long modes)") << "; logs in " << logDir << Qt::endl;
    std::vector<Outcome> outcomes;
    for (const QString& name : names) {
        if (!only.isEmpty() && !only.contains(name))
            continue;
        // find, unlike operator[], adds nothing to the map; a program without goals runs with the
        // defaults.
        const auto it = programs.find(name);
        const Program entry = it == programs.end() ? Program{} : it->second;
        outcomes.push_back(runProgram(binDir, name, entry, full, logDir));
        if (!entry.xvfb)
            continue;
        // Lives for this pass of the loop only, so the display number is free again before the
        // next program needs it.
        const PrivateXServer x(xvfbDisplay);
        if (x.running()) {
            outcomes.push_back(runProgram(binDir, name, entry, full, logDir, x.display()));
        } else {
            // A missing X server counts as a program that failed to run, so the exit status shows
            // that the second run did not take place.
            Outcome o{name + QStringLiteral("[xvfb]")};
            o.why = QStringLiteral("Xvfb %1 did not start (--xvfb-display N picks another)").arg(x.display());
            printLine(o.program, QString(), QString(), QString(), QStringLiteral("FAILED TO RUN: ") + o.why);
            outcomes.push_back(o);
        }
    }

    out() << Qt::endl << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(QStringLiteral("benchmark"), -28)
                             .arg(QStringLiteral("ran"), -5)
                             .arg(QStringLiteral("met"), 4)
                             .arg(QStringLiteral("missed"), 7)
                             .arg(QStringLiteral("seconds"), 8)
          << Qt::endl;
    int failed = 0, met = 0, missed = 0;
    for (const Outcome& o : outcomes) {
        failed += o.ran ? 0 : 1;
        met += o.met;
        missed += o.missed;
        out() << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(o.program, -28)
                     .arg(o.ran ? QStringLiteral("yes") : QStringLiteral("NO"), -5)
                     .arg(o.met, 4)
                     .arg(o.missed, 7)
                     .arg(o.seconds, 8, 'f', 1)
              << Qt::endl;
    }
    out() << QStringLiteral("%1 programs, %2 failed to run; goals: %3 met, %4 missed")
                 .arg(outcomes.size())
                 .arg(failed)
                 .arg(met)
                 .arg(missed)
          << Qt::endl;
    return failed ? 1 : 0;
}
