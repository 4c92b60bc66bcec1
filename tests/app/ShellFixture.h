#pragma once
// A main frame in a temporary program folder, with recording stand-ins for
// the services and panes of later subsystems. No dialog ever blocks.
#include "config/Config.h"
#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "common/PaneStandIns.h"
#include "common/StatusPartnerStandIns.h"
#include "app/RecorderPaneFrame.h"
#include "app/ShellGlobals.h"
#include "app/RecordingShellServices.h"
#include "model/AddressTables.h"
#include "platform/AppProfile.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// An RF chart pane that records what the main frame asks of it and answers
// QueryClose as told.
class RecordingRecorderPane final : public PlaceholderPane, public RecorderPane {
public:
    RecordingRecorderPane(int paneId, QWidget* parent) : PlaceholderPane(paneId, QString(), parent) {}
    void SetMode(int mode) override { mode_ = mode; }
    void SetCloseMode(int mode) override { closeMode_ = mode; }
    bool QueryClose() override
    {
        closeModesAtQuery.push_back(closeMode_);
        return allowClose;
    }
    void ArrangeControls() override {}
    void RedrawCharts() override { redrawOrder().push_back(paneId()); }
    // Which panes repainted their charts, in order, across both panes.
    static std::vector<int>& redrawOrder()
    {
        static std::vector<int> order;
        return order;
    }
    platform::Handle ChartHandle() const override { return handle(); }
    int SubMonitorCount() const override { return 0; }
    StatusRecorder& LiveStatus() override { return live; }
    int mode() const { return mode_; }
    int closeMode() const { return closeMode_; }

    bool allowClose = true;
    std::vector<int> closeModesAtQuery;
    StatusRecorderStandIn live;

private:
    int mode_ = -1;
    int closeMode_ = 0;
};

// The stand-in panes with recording RF chart panes.
class RecordingRecorderFactory final : public StandInPaneFactory {
public:
    QWidget* CreatePane(int paneId, QWidget* parent) override
    {
        if (paneId == pane::ZuRadavOrevize || paneId == pane::ReDodevEduvadad)
            return new RecordingRecorderPane(paneId, parent);
        return StandInPaneFactory::CreatePane(paneId, parent);
    }
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::setProgramFolderOverride(dir.path());
        platform::setDocumentsFolderOverride(dir.filePath(QStringLiteral("docs")));
        platform::AppProfile::setLocationOverride(dir.filePath(QStringLiteral("profile")));
        resetConfiguration();
        ClearDeviceAddresses();
        g_online = g_busy = g_loadingSettings = g_loadMode = 0;
        g_openFileAtStart = 0;
        g_startupDone = 0;
        g_abortStartup = 0;
        g_restartPending = 0;
        script.emplace([this](QDialog& d) { return answer ? answer(d) : 1; });
    }

    void TearDown() override
    {
        frame.reset();
        script.reset();
        platform::setProgramFolderOverride(QString());
        platform::setDocumentsFolderOverride(QString());
        platform::AppProfile::setLocationOverride(QString());
    }

    // A created frame; `services` records what it asked of later subsystems.
    // Null factory: the stand-in panes, with recording RF chart panes.
    CMainFrame& makeFrame(bool create = true, std::unique_ptr<PaneFactory> factory = nullptr)
    {
        frame.reset();
        if (!factory)
            factory = std::make_unique<RecordingRecorderFactory>();
        auto s = std::make_unique<RecordingShellServices>();
        services = s.get();
        frame = std::make_unique<CMainFrame>(std::move(s), std::move(factory));
        if (create) {
            EXPECT_TRUE(frame->Create());
        }
        return *frame;
    }

    PlaceholderPane* form(int paneId) const { return dynamic_cast<PlaceholderPane*>(frame->paneWindow(paneId)); }
    RecorderPaneFrame* recorder(int paneId) const
    {
        return dynamic_cast<RecorderPaneFrame*>(frame->paneWindow(paneId));
    }
    RecordingRecorderPane* recordingRecorder(int paneId) const
    {
        return dynamic_cast<RecordingRecorderPane*>(frame->paneWindow(paneId));
    }
    // Copies what the build puts beside the program (databases, definitions,
    // configuration) into the program folder, as an installation has it.
    void installShippedFiles()
    {
        const QDir shipped(QCoreApplication::applicationDirPath());
        const QStringList names = shipped.entryList({"*.mdb", "*.zq", "*.dez", "*.ruv", "*.oqb", "DOD_AD.ini"},
                                                    QDir::Files);
        for (const QString& name : names) {
            if (name == QLatin1String("Unknown.ruv"))
                continue;
            QFile::remove(dir.filePath(name));
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), dir.filePath(name))) << name.toStdString();
        }
    }

    // How often the settings file's save question was shown.
    int saveQuestions() const
    {
        int n = 0;
        for (const auto& m : script->messages())
            n += m.text.contains(QStringLiteral("Do you want to save")) ? 1 : 0;
        return n;
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString readFile(const char* name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    std::optional<platform::ModalSeam::Script> script;
    std::function<int(QDialog&)> answer;
    std::unique_ptr<CMainFrame> frame;
    RecordingShellServices* services = nullptr;
};
