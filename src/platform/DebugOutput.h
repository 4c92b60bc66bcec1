#pragma once
// The debugger output: lines written for developers, never shown to the user.
// Tests capture them to check the exact lines some procedures write.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

void debugOutput(const QString& line);

// Captures every line written while it lives (one capture at a time).
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    QStringList lines() const;
    bool contains(const QString& line) const { return lines().contains(line); }
    void clear();
};

} // namespace platform
