#pragma once
// What the three single-setting views share: the read-only list and its one
// button, the captions of save and load mode, the dark painting, the save
// dialog with its write, and the run of the load dialog.
#include "files/SingleSettingFile.h"

#include <QDialog>
#include <QString>

#include <functional>

class CDataManager;
class LoadRun;
class QPushButton;
class QTableWidget;
class SingleSettingViewHost;

class SingleSettingViewBase : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdList = 1072;
    static constexpr int kIdButton = 1;

    SingleSettingViewBase(SingleSettingViewHost& host, int templateId, QWidget* parent);

    // Builds and fills the list; false when the view closed at once (a file
    // the view does not take, a device that is gone). Showing runs it too.
    bool OnInitDialog();
    // Builds the view, then runs it modally (through the modal seam) unless
    // it closed at once; QDialog::Accepted when it saved or loaded.
    int Run();
    // Save as, or Load Settings.
    void OnBnClickedButton();

    QTableWidget* list() const { return m_list; }
    QPushButton* button() const { return m_button; }
    // The device's name as shown; the default file name.
    QString nameText() const { return m_nameText; }
    QString cellText(int row, int column) const;
    bool loadMode() const;

protected:
    // A stored sync source past the last choice shows as the last one.
    static void ClampSyncSource(std::uint8_t& syncSource);
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    virtual bool initView() = 0;
    virtual void onButton() = 0;

    CDataManager& data() const;
    // The window, the list and the button at the sizes the view gives.
    void layoutView(int width, int height, const std::vector<int>& columnWidths, const QStringList& headers);
    void setRowCount(int rows);
    void setText(int row, int column, const QString& text);
    // The save dialog and the write through a temporary file; the view
    // closes when written and stays open on Cancel or a failed write.
    void saveAs(SingleFileKind kind, const QString& defaultName, const QString& fallbackFolder,
                const std::function<bool(QIODevice&)>& write);
    // "Are you sure ...?"; true for Yes.
    bool confirmLoad();
    // WM_XLISTCTRL_CLOSE_CONTROL to the property list, then g_loadMode.
    void prepareLoad(int mode);
    void stopSocket(std::uint32_t address, bool baseUnit);
    // The load dialog between the load flags, `prepare` readying its run
    // first; true when it asks to go online.
    bool runLoad(const std::function<void(LoadRun&)>& prepare);
    // Polling again after a load that goes online: the receiver's socket,
    // and the base unit's when the receiver is housed in one.
    void restartReceiverPolling(std::uint32_t address, bool housed);

    SingleSettingViewHost& m_host;
    QString m_nameText;

private:
    // As large as `size`, or as the work area around `centre` holds.
    void fitInto(QSize size, QPoint centre);

    QTableWidget* m_list = nullptr;
    QPushButton* m_button = nullptr;
    bool m_initialised = false;
};

// "<dotted address>" for a device without a name.
QString singleViewDeviceName(const char* name16, std::uint32_t networkAddress);
