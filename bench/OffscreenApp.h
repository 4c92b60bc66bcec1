#pragma once
// The benchmarks' application: offscreen unless QT_QPA_PLATFORM names a
// platform, made on first use and never destroyed (Qt's own globals may be
// gone by the time statics are).
#include <QApplication>

#include <string>

inline QApplication& offscreenApp(const char* name)
{
    static int argc = 1;
    static std::string programName = name;
    static char* argv[] = {programName.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}
