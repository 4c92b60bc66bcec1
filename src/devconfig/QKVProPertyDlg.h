#pragma once
// The modal property window of one receiver, or of a base unit with the
// portable receivers in its slots: the Utility page, the two channel pages,
// the two transmitter status panes and, for a base unit, its own pane. Its
// face scrolls in a work area too small for it; Close stays in view below.
#include "devconfig/PropertyWindowContext.h"
#include "devconfig/PropertyWindowTarget.h"
#include "platform/MessageTarget.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>

class CDataManager;
class CThemeButton;
class CUtilForm;
class CZQConfigForm;
class CProperty_RUV;
class ChannelPane;
class QPainter;
class QPushButton;
class QScrollArea;

class CQKVProPertyDlg : public QDialog, public platform::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kPageUtility = 32809;
    static constexpr int kPageCh1 = 32810;
    static constexpr int kPageCh2 = 32811;

    explicit CQKVProPertyDlg(const PropertyWindowContext& context, QWidget* parent = nullptr);
    ~CQKVProPertyDlg() override;

    void SetTargetDevice(std::uint32_t address);
    void SetTitle(const QString& text);
    void SetChannelCaptions(const QString& ch1, const QString& ch2);
    void SetInitialPage(int which);
    void SetChannelIds(std::int32_t ch1, std::int32_t ch2);
    // The AF peaks of the channels' status rows, so the marker goes on from there.
    void SetAfPeakAccumulators(int ch1, int ch2)
    {
        m_peaks[0] = ch1;
        m_peaks[1] = ch2;
    }
    // Makes the channel panes: the channel information forms; tests give their own.
    std::function<ChannelPane*(QWidget* parent, int channel)> makeChannelPane;

    // Builds the window (run once, before it shows).
    void OnInitDialog();
    void OnPageButton(int id);
    void OnLockButton();
    void OnSlotButton(int slot);
    void UpdateSlotButtons();

    int locked() const { return m_locked; }
    int slot() const { return m_target.slot(); }
    bool baseUnitWindow() const { return m_baseUnitWindow; }
    std::uint32_t receiverAddress() const { return m_target.address(); }
    CUtilForm* utility() const { return m_util; }
    CZQConfigForm* baseUnitPane() const { return m_zq; }
    ChannelPane* channelPane(int index) const { return m_channels[index]; }
    CProperty_RUV* transmitterPane(int index) const { return m_tx[index]; }
    // Everything but the Close strip, at its own size; scrolled where the window is smaller.
    QWidget* face() const { return m_face; }

    void setVisible(bool visible) override;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent*) override;
    void paintFace(QPainter& p, int width);
    void paintStrip(QPainter& p, const QRect& strip);
    // The window as large as its face and strip, or as the work area holds;
    // placed whole, centred over the frame.
    void fitAndPlace();
    void fitInto(QPoint centre);
    void closeAsCloseDoes();
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void createBaseUnitPanes();
    void createReceiverPanes(CDataManager& data);
    void applyLockState(int locked);
    int visiblePage() const;
    bool keyDown(QWidget* focus, QKeyEvent* e);
    void unregister();

    PropertyWindowContext m_context;
    QImage m_protect;
    int m_locked = 0;
    int m_phaseA = 0, m_phaseB = 0;
    bool m_initialised = false;
    QString m_title;
    QString m_ch1Text, m_ch2Text;
    PropertyWindowTarget m_target;
    int m_peaks[2] = {-1, -1};
    int m_initialPage = kPageUtility;
    int m_dx = 0, m_dy = 0;
    bool m_baseUnitWindow = false;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_face = nullptr;
    QWidget* m_strip = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_lock = nullptr;
    std::array<CThemeButton*, 3> m_pages{};
    std::array<CThemeButton*, 3> m_slots{};
    CUtilForm* m_util = nullptr;
    CZQConfigForm* m_zq = nullptr;
    std::array<ChannelPane*, 2> m_channels{};
    std::array<CProperty_RUV*, 2> m_tx{};
};
