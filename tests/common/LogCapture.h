#pragma once
// Captures the messages of one logging category while it lives (one capture
// at a time), all its lines switched on as QT_LOGGING_RULES
// would; the messages of other categories go on as before.
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <cstring>

class LogCapture {
public:
    explicit LogCapture(const char* category)
    {
        state().category = category;
        state().lines.clear();
        state().previous = qInstallMessageHandler(&LogCapture::handle);
        QLoggingCategory::setFilterRules(QStringLiteral("%1=true").arg(QLatin1String(category)));
    }
    ~LogCapture()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(state().previous);
        state().lines.clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return state().lines; }

private:
    struct State {
        const char* category = nullptr;
        QStringList lines;
        QtMessageHandler previous = nullptr;
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && std::strcmp(context.category, state().category) == 0)
            state().lines.append(message);
        else if (state().previous)
            state().previous(type, context, message);
    }
};
