#pragma once
// Stand-ins for the pane windows the other subsystems supply, until they do:
// empty placeholders that record the numbered messages they receive.
#include "app/PaneInterfaces.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <vector>

class PlaceholderPane : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    PlaceholderPane(int paneId, const QString& caption, QWidget* parent);
    ~PlaceholderPane() override;

    int paneId() const { return paneId_; }
    struct Received {
        platform::MessageId id;
        platform::WParam wParam;
        platform::LParam lParam;
    };
    const std::vector<Received>& received() const { return received_; }
    int count(platform::MessageId id) const;
    const Received* last(platform::MessageId id) const;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void paintEvent(QPaintEvent*) override;

private:
    int paneId_;
    QString caption_;
    std::vector<Received> received_;
};

class PlaceholderRecorderPane final : public PlaceholderPane, public RecorderPane {
    Q_OBJECT
public:
    PlaceholderRecorderPane(int paneId, const QString& caption, QWidget* parent);
    void SetMode(int mode) override { mode_ = mode; }
    void SetCloseMode(int mode) override;
    bool QueryClose() override;
    void ArrangeControls() override { ++arrangeCount_; }
    platform::Handle ChartHandle() const override { return handle(); }

    int mode() const { return mode_; }
    int closeMode() const { return closeMode_; }
    // What QueryClose answers, and the close mode it saw each time.
    bool allowClose = true;
    std::vector<int> closeModesAtQuery;
    int arrangeCount_ = 0;

private:
    int mode_ = -1;
    int closeMode_ = 0;
};

class PlaceholderSimpleStatusView final : public PlaceholderPane, public SimpleStatusViewPane {
    Q_OBJECT
public:
    explicit PlaceholderSimpleStatusView(QWidget* parent);
    void ShowTitleDialog(bool show) override { titleDialogShown_ = show; }
    void StoreRect(const QRect& rect) override { stored_ = rect; }
    QRect StoredRect() const override { return stored_; }
    void LoadStoredRect() override { ++loadCount_; }
    void SaveWindowSettings() override { ++saveCount_; }
    void SetMaximizedState(bool maximized) override { maximized_ = maximized; }
    bool IsMaximizedState() const override { return maximized_; }
    platform::Handle FormHandle() const override { return handle(); }

    bool titleDialogShown() const { return titleDialogShown_; }
    int saveCount() const { return saveCount_; }
    int loadCount() const { return loadCount_; }

private:
    QRect stored_;
    bool titleDialogShown_ = false;
    bool maximized_ = false;
    int saveCount_ = 0;
    int loadCount_ = 0;
};

// The property list until it exists: the rows a test gives it, the texts it got.
class PlaceholderPropertyList final : public PlaceholderPane, public PropertyListPane {
    Q_OBJECT
public:
    explicit PlaceholderPropertyList(QWidget* parent);
    ChannelRecord* GetRowRecord(int row) const override;
    void SetEditedText(const QString& text) override { editedTexts.append(text); }
    std::vector<ChannelRecord*> rows;
    QStringList editedTexts;
};

// The message frame until it exists: the recorder's event texts, the days
// it was asked to make folders for, and a recording alert viewer.
class PlaceholderMessageLog final : public PlaceholderPane, public MessageLogPane {
    Q_OBJECT
public:
    explicit PlaceholderMessageLog(QWidget* parent);
    QString EventMessageText(int code) const override;
    void EnsureLogFolder(const QDateTime& when) override { folderDays.push_back(when); }
    QString GetLogFolder() const override { return logFolder; }
    platform::Handle AlertViewerHandle() const override { return alertViewer->handle(); }
    PlaceholderPane* alertViewer;
    std::vector<QDateTime> folderDays;
    QString logFolder;
};

class PlaceholderSpectrumAnalyzer final : public PlaceholderPane, public SpectrumAnalyzerPane {
    Q_OBJECT
public:
    explicit PlaceholderSpectrumAnalyzer(QWidget* parent);
    bool IsScanParameterVisible() const override { return scanParameterVisible; }
    bool scanParameterVisible = false;
};

// The device list until it exists: the devices it was told to show lost.
class PlaceholderDeviceList final : public PlaceholderPane, public DeviceListPane {
    Q_OBJECT
public:
    explicit PlaceholderDeviceList(QWidget* parent);
    void ShowDeviceLost(std::uint32_t address) override { lostShown.push_back(address); }
    std::vector<std::uint32_t> lostShown;
};

// Records the progress reports of a settings-file read.
class PlaceholderProgressWindow final : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    explicit PlaceholderProgressWindow(QWidget* parent);
    ~PlaceholderProgressWindow() override;
    struct Report {
        int percent;
        bool finished;
        QString title, deviceName, item;
    };
    std::vector<Report> reports;

protected:
    platform::Result onMessage(platform::Message& message) override;
};

// Makes placeholders for every pane, and the status viewer.
class StandInPaneFactory : public PaneFactory {
public:
    QWidget* CreatePane(int paneId, QWidget* parent) override;
    QWidget* CreateStatusViewer(QWidget* parent) override;
    QWidget* CreateSettingChangeProgress(QWidget* parent) override;
};
