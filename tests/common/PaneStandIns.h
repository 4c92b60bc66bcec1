#pragma once
// Test doubles for the frame's panes: empty placeholders that record the
// numbered messages they receive, so shell tests see what the frame sends.
#include "app/PaneInterfaces.h"
#include "app/ProgramPaneFactory.h"
#include "devices/StatusPageTarget.h"
#include "proplist/PropertyListContext.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class PlaceholderPane : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    PlaceholderPane(int paneId, const QString& caption, QWidget* parent);
    ~PlaceholderPane() override;

    int paneId() const { return m_paneId; }
    struct Received {
        platform::MessageId id;
        platform::WParam wParam;
        platform::LParam lParam;
    };
    const std::vector<Received>& received() const { return m_received; }
    int count(platform::MessageId id) const;
    const Received* last(platform::MessageId id) const;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void paintEvent(QPaintEvent*) override;

private:
    int m_paneId;
    QString m_caption;
    std::vector<Received> m_received;
};

class PlaceholderSimpleStatusView final : public PlaceholderPane, public SimpleStatusViewPane {
    Q_OBJECT
public:
    explicit PlaceholderSimpleStatusView(QWidget* parent);
    void ShowTitleDialog(bool show) override { m_titleDialogShown = show; }
    void StoreRect(const QRect& rect) override { m_stored = rect; }
    QRect StoredRect() const override { return m_stored; }
    void LoadStoredRect() override { ++m_loadCount; }
    void SaveWindowSettings() override { ++m_saveCount; }
    void SetMaximizedState(bool maximized) override { m_maximized = maximized; }
    void UpdateGroupControlState() override {}
    void RelabelChannel(std::int32_t) override {}
    void SelectPage(int page, bool select) override
    {
        if (select)
            m_page = page;
    }
    int SelectedPage() const override { return m_page; }
    bool IsMaximizedState() const override { return m_maximized; }
    platform::Handle FormHandle() const override { return handle(); }

    bool titleDialogShown() const { return m_titleDialogShown; }
    int saveCount() const { return m_saveCount; }
    int loadCount() const { return m_loadCount; }

private:
    QRect m_stored;
    bool m_titleDialogShown = false;
    bool m_maximized = false;
    int m_saveCount = 0;
    int m_loadCount = 0;
    int m_page = 0;
};

// The status viewer until it exists: the default pages' names, the
// group-control commands it was asked for, and a visible page of 82 rows
// (each 16 pixels high) on which the device tree drops channels. A row is
// bound by WM_BIND_CHANNEL, which it records with its number.
class PlaceholderStatusViewer final : public PlaceholderPane, public StatusViewerPane, public StatusPageTarget {
    Q_OBJECT
public:
    static constexpr int kRows = 82;
    static constexpr int kRowHeight = 16;
    explicit PlaceholderStatusViewer(QWidget* parent);
    ~PlaceholderStatusViewer() override;
    QString GetPageName(int page) const override;
    void SendGroupControl(int column, int value, const QString& label) override
    {
        groupControls.push_back({column, value, label});
    }
    struct GroupControl {
        int column;
        int value;
        QString label;
    };
    std::vector<GroupControl> groupControls;

    void SetPageCount(int pages) override;
    void SetPageName(int page, const QString& name) override;
    void BindRow(int page, int row, std::uint32_t address, std::int32_t channelId) override
    {
        boundRows.push_back({page, row, address, channelId});
    }
    void UnbindAllRows() override
    {
        ++unbindAllCount;
        boundRows.clear();
    }
    void PagesBuilt(int pages) override { builtPages.push_back(pages); }
    // Every page shows the same rows here.
    platform::Handle PageRowHandle(int /*page*/, int row) const override { return RowHandle(row); }
    // What a settings file bound, by page.
    struct BoundRow {
        int page;
        int row;
        std::uint32_t address;
        std::int32_t channelId;
    };
    std::vector<BoundRow> boundRows;
    std::vector<int> pageCounts;
    std::vector<int> builtPages;
    QStringList pageNames; // set by SetPageName; empty entries keep the default
    int unbindAllCount = 0;

    // StatusPageTarget
    int GetPageCount() const override;
    int GetVisiblePageIndex() const override { return visiblePage; }
    int FindFreeRowAfter(int row) const override;
    void ApplyDisplaySetting(const QStringList& names) override { measuredNames.push_back(names); }
    int RowAtGlobal(const QPoint& globalPos) const override;
    platform::Handle RowHandle(int row) const override;

    struct Binding {
        int row;
        std::uint32_t address;
        std::int32_t channelId;
    };
    int visiblePage = 0;
    std::vector<bool> bound = std::vector<bool>(kRows, false);
    std::vector<Binding> bindings;
    std::vector<QStringList> measuredNames;

protected:
    // WM_ADD_STATUS_PAGE sets the number of pages, as SetPageCount.
    platform::Result onMessage(platform::Message& message) override;

private:
    class Row;
    std::vector<std::unique_ptr<Row>> m_rows;
};

class PlaceholderSpectrumAnalyzer final : public PlaceholderPane, public SpectrumAnalyzerPane {
    Q_OBJECT
public:
    explicit PlaceholderSpectrumAnalyzer(QWidget* parent);
    bool IsScanParameterVisible() const override { return scanParameterVisible; }
    void PauseScan(bool pause) override { pauses.push_back(pause); }
    void ResumeScan() override { ++resumes; }
    bool IsScanning() const override { return false; }
    bool IsReceiverScanning(std::uint32_t) const override { return false; }
    void SpectrumData(std::span<const std::uint8_t>, std::uint32_t) override {}
    void SetOnScreen(bool on) override { onScreen = on; }
    int resumes = 0;
    bool onScreen = true;
    bool scanParameterVisible = false;
    std::vector<bool> pauses;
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
// The program's panes, with placeholders for the device list, the status
// viewers, the analyzer and the settings-change progress.
class StandInPaneFactory : public ProgramPaneFactory {
public:
    QWidget* CreatePane(int paneId, QWidget* parent) override;
    QWidget* CreateStatusViewer(QWidget* parent) override;
    QWidget* CreateSettingChangeProgress(QWidget* parent) override;
};
