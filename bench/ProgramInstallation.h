#pragma once
#include "app/MainFrame.h"
#include "app/ProgramPaneFactory.h"
#include "app/ProgramShellServices.h"
#include "app/ShellGlobals.h"
#include "config/Config.h"
#include "devices/DeviceProcessDialog.h"
#include "devsim/NetEmulator.h"
#include "loadsettings/LoadSettings.h"
#include "model/AddressTables.h"
#include "platform/Adapters.h"
#include "platform/AppProfile.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The program folder as an installation has it: what the build put beside
// the benchmark, in a folder of its own, for the benchmarks that run the
// program's own frame. Nothing registered; the device procedures run, every
// question is answered Yes, and the search looks on the loopback. A
// benchmark may answer other dialogs itself through `answer`, which returns
// -1 to leave a dialog to the rest.
class Installation {
public:
    std::function<int(QDialog&)> answer;

    Installation()
    {
        const QDir shipped(QCoreApplication::applicationDirPath());
        for (const QString& name :
             shipped.entryList({"*.mdb", "*.zq", "*.dez", "*.ruv", "*.oqb", "DOD_AD.ini"}, QDir::Files))
            if (name != QLatin1String("Unknown.ruv"))
                QFile::copy(shipped.filePath(name), m_dir.filePath(name));
        platform::setProgramFolderOverride(m_dir.path());
        platform::setDocumentsFolderOverride(m_dir.filePath(QStringLiteral("docs")));
        platform::AppProfile::setLocationOverride(m_dir.filePath(QStringLiteral("profile")));
        resetConfiguration();
        loadConfiguration(m_dir.filePath(QStringLiteral("DOD_AD.ini")));
        ClearDeviceAddresses();
        g_nextChannelId = 0;
        g_online = g_busy = g_loadingSettings = 0;
        g_startupExeFixed = 1;
        g_customPlanActive = 0;
    }
    ~Installation()
    {
        platform::setProgramFolderOverride(QString());
        platform::setDocumentsFolderOverride(QString());
        platform::AppProfile::setLocationOverride(QString());
    }
    bool shipped() const { return QFile::exists(m_dir.filePath(QStringLiteral("DOD_AD.ini"))); }
    // The program's frame with its own services and panes, shown; null when it was not created.
    std::unique_ptr<CMainFrame> startProgram(QSize size) const
    {
        auto frame = std::make_unique<CMainFrame>(std::make_unique<ProgramShellServices>(),
                                                  std::make_unique<ProgramPaneFactory>());
        if (!frame->Create())
            return nullptr;
        frame->resize(size);
        frame->show();
        return frame;
    }

private:
    QTemporaryDir m_dir;
    platform::ModalSeam::Script m_script{[this](QDialog& d) {
        if (const int own = answer ? answer(d) : -1; own >= 0)
            return own;
        return dynamic_cast<DeviceProcessDialog*>(&d) || dynamic_cast<CLoadSettings*>(&d) ? d.exec() : 1;
    }};
    platform::Adapters::TestList m_adapters{{{devsim::ipv4(127, 0, 0, 1), devsim::ipv4(255, 0, 0, 0)}}};
};
