/*
 * Builds the main tool bar and turns its clicks into calls on the main frame. The handlers first
 * test the shared globals for display mode, online state and a busy program, then switch the
 * button images and pass the request on. Which button of a pair counts as current shows only in
 * its image. The online state also comes back as a message, which sets the images again and
 * decides whether the load controls can be used.
 */
#include "app/XToolBar.h"

#include "app/MainFrame.h"
#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "app/ShellServices.h"
#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/ThemeButton.h"
#include "model/AddressTables.h"

#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace {
const QColor kFill(38, 38, 38);
const QColor kCaption(215, 215, 215);
} // namespace

CXToolBar::CXToolBar(CMainFrame& frame, QWidget* parent) : QWidget(parent), m_frame(frame)
{
    setObjectName(QStringLiteral("222"));
    // Qt no longer clears the background with this set, so paintEvent has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_combo = new QComboBox(this);
    m_combo->setObjectName(QString::number(kLoadScope));
    FillLoadModeCombo();

    m_detail = makeStateButton(kDetail, QStringLiteral("Detail"));
    m_simple = makeStateButton(kSimple, QStringLiteral("Simple"));
    m_offline = makeStateButton(kOffline, QStringLiteral("Offline"));
    m_online = makeStateButton(kOnline, QStringLiteral("Online"));
    setImage(m_detail, g_mainDisplay != 0 ? kImageOther : kImageCurrent);
    setImage(m_simple, g_mainDisplay == 1 ? kImageCurrent : kImageOther);
    showOnlineState(g_online != 0);

    m_displaySettings = new QPushButton(QStringLiteral("Display settings"), this);
    m_displaySettings->setObjectName(QString::number(kDisplaySettings));
    m_loadSettings = new QPushButton(QStringLiteral("Load settings"), this);
    m_loadSettings->setObjectName(QString::number(kLoadSettings));

    m_combo->setGeometry(423, 10, 163, 23);
    m_detail->setGeometry(88, 8, 64, 26);
    m_simple->setGeometry(152, 8, 64, 26);
    m_displaySettings->setGeometry(218, 8, 100, 26);
    m_loadSettings->setGeometry(321, 8, 100, 26);

    m_combo->setCurrentIndex(0);
    // The load controls start disabled; onMessage enables them once an offline message arrives and
    // there is something to load.
    m_combo->setEnabled(false);
    m_displaySettings->setEnabled(true);
    m_loadSettings->setEnabled(false);

    connect(m_detail, &QPushButton::clicked, this, [this] { OnDetail(); });
    connect(m_simple, &QPushButton::clicked, this, [this] { OnSimple(); });
    connect(m_offline, &QPushButton::clicked, this, [this] { OnOffline(); });
    connect(m_online, &QPushButton::clicked, this, [this] { OnOnline(); });
    connect(m_displaySettings, &QPushButton::clicked, this, [this] { OnDisplaySettings(); });
    connect(m_loadSettings, &QPushButton::clicked, this, [this] { OnLoadSettings(); });
    // Qt emits activated only for a choice by the user, so filling the list or setting its index
    // in code leaves g_loadMode alone.
    connect(m_combo, &QComboBox::activated, this, [this](int i) { OnLoadScopeChanged(i); });

    // Until this is set, resizeEvent does not move the two right-hand buttons.
    m_initialized = true;
    // The pair keeps 8 pixels from the right edge: at a width of 800, Offline spans 664 to 728 and
    // Online 728 to 792. The combo ends at 423 + 163 = 586, so they stay clear of it from a width
    // of 722 on.
    m_offline->setGeometry(width() - 136, 8, 64, 26);
    m_online->setGeometry(width() - 72, 8, 64, 26);
}

CXToolBar::~CXToolBar()
{
    closeHandle();
}

QPushButton* CXToolBar::makeStateButton(int id, const QString& caption)
{
    // The tool bar is the parent and deletes the button; the caller still has to place it.
    auto* b = new CThemeButton(this, id);
    b->SetButtonText(caption);
    b->setFontHeight(15);
    b->setBold(false);
    const QColor text(213, 213, 213);
    b->SetTextColors(text, text, text, text);
    b->setEnabled(true);
    b->show();
    return b;
}

void CXToolBar::setImage(QPushButton* button, int image)
{
    // The number is stored even if no bitmap can be shown, so imageOf can tell the state without
    // the skin. A button that was never given one reads as 0.
    button->setProperty("dezImage", image);
    if (auto* themed = qobject_cast<CThemeButton*>(button))
        themed->SetBitmap(image); // a missing image leaves the button unskinned
    button->update();
}

int CXToolBar::imageOf(const QPushButton* button)
{
    return button->property("dezImage").toInt();
}

QPushButton* CXToolBar::button(int id) const
{
    switch (id) {
    case kDetail: return m_detail;
    case kSimple: return m_simple;
    case kOffline: return m_offline;
    case kOnline: return m_online;
    case kDisplaySettings: return m_displaySettings;
    case kLoadSettings: return m_loadSettings;
    // The load scope combo is not a push button and has no case here, so its id gives null too.
    default: return nullptr;
    }
}

void CXToolBar::FillLoadModeCombo()
{
    // Clearing first lets the list be filled again without doubled entries; the selection then
    // falls back to the first one.
    m_combo->clear();
    // The texts of each column sort in this order, so the index is the load mode.
    if (g_location == 1)
        m_combo->addItems({QStringLiteral("All ZQs and RXs"), QStringLiteral("All ZQs, RXs and TXs"),
                          QStringLiteral("Select ZQs, RXs and TXs")});
    else
        m_combo->addItems({QStringLiteral("All RXs"), QStringLiteral("All RXs and TXs"),
                          QStringLiteral("Select RXs and TXs")});
}

void CXToolBar::ApplyMainDisplay()
{
    // OnSimple returns when the global is already 1; this method acts in just that case, to bring
    // the panes in line with it.
    if (g_mainDisplay == 1)
        m_frame.panes().SetMainDisplay(1, true);
    ShowMainDisplay(g_mainDisplay);
}

void CXToolBar::ShowMainDisplay(int mode)
{
    setImage(m_detail, mode == 1 ? kImageOther : kImageCurrent);
    setImage(m_simple, mode == 1 ? kImageCurrent : kImageOther);
    // The setting word itself is unchanged; sending it makes the simple viewer lay out or hide its
    // group buttons for the display in force. Callers therefore switch the panes before they come
    // here.
    platform::sendMessage(m_frame.paneServices().SimpleStatusViewFrameHandle(), WM_GROUP_CONTROL_SETTING_PREVIEW, 0,
                          g_groupControlSetting);
}

void CXToolBar::ShowOnlineButtons()
{
    showOnlineState(true);
}

void CXToolBar::showOnlineState(bool online)
{
    setImage(m_offline, online ? kImageOther : kImageCurrent);
    setImage(m_online, online ? kImageCurrent : kImageOther);
}

void CXToolBar::OnDetail()
{
    if (g_mainDisplay == 0)
        return;
    m_frame.panes().SetMainDisplay(0, false);
    ShowMainDisplay(0);
}

void CXToolBar::OnSimple()
{
    if (g_mainDisplay == 1)
        return;
    m_frame.panes().SetMainDisplay(1, false);
    ShowMainDisplay(1);
}

void CXToolBar::OnOffline()
{
    // Both online buttons end in the same call without a direction, so this test is what keeps a
    // click on the state already in force from reaching it.
    if (!g_online || g_busy)
        return;
    showOnlineState(false);
    m_frame.devices().OnOnlineMonitoring();
}

void CXToolBar::OnOnline()
{
    if (g_online || g_busy)
        return;
    showOnlineState(true);
    m_frame.devices().OnOnlineMonitoring();
}

void CXToolBar::OnDisplaySettings()
{
    m_frame.services().OnDisplaySettings(m_frame);
}

void CXToolBar::OnLoadSettings()
{
    // With nothing selected the index is -1 and no load starts.
    switch (m_combo->currentIndex()) {
    case 0: m_frame.loads().OnLoadAllReceivers(); break;
    case 1: m_frame.loads().OnLoadAllReceiversAndTransmitters(); break;
    case 2: m_frame.loads().OnLoadSelected(); break;
    default: break;
    }
}

void CXToolBar::OnLoadScopeChanged(int index)
{
    if (index >= 0 && index <= 2)
        g_loadMode = index;
}

platform::Result CXToolBar::onMessage(platform::Message& message)
{
    if (message.id != WM_ONLINE_STATE_CHANGED)
        return 0;
    if (message.wParam == 0) {
        showOnlineState(false);
        // Loading needs the offline state and at least one device: no receivers and one base unit
        // is enough, while two zero counts keep both controls disabled. Values of wParam other
        // than 0 and 1 change nothing.
        const bool any = g_receiverCount > 0 || g_baseUnitCount > 0;
        m_combo->setEnabled(any);
        m_loadSettings->setEnabled(any);
    } else if (message.wParam == 1) {
        showOnlineState(true);
        m_combo->setEnabled(false);
        m_loadSettings->setEnabled(false);
    }
    return 0;
}

void CXToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_initialized)
        return;
    // Only the right-aligned pair moves; the other controls keep the fixed places set in the
    // constructor.
    const int w = event->size().width();
    m_offline->setGeometry(w - 136, 8, 64, 26);
    m_online->setGeometry(w - 72, 8, 64, 26);
    update();
}

void CXToolBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The fill comes first, as it would paint over the frame and the caption.
    p.fillRect(rect(), kFill);
    theme::drawFrame3d(p, rect());
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(kCaption);
    p.drawText(QRect(8, 13, 80, 16), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Main display"));
}
