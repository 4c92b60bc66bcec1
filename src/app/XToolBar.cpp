#include "app/XToolBar.h"

#include "config/Config.h"
#include "app/MainFrame.h"
#include "app/ShellGlobals.h"
#include "app/ShellMessages.h"
#include "app/ShellServices.h"
#include "controls/ThemeButton.h"
#include "model/AddressTables.h"

#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace {
const QColor kFill(38, 38, 38);
const QColor kLight(62, 62, 62);
const QColor kDark(22, 22, 22);
const QColor kCaption(215, 215, 215);
} // namespace

CXToolBar::CXToolBar(CMainFrame& frame, QWidget* parent) : QWidget(parent), frame_(frame)
{
    setObjectName(QStringLiteral("222"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    combo_ = new QComboBox(this);
    combo_->setObjectName(QString::number(kLoadScope));
    FillLoadModeCombo();

    detail_ = makeStateButton(kDetail, QStringLiteral("Detail"));
    simple_ = makeStateButton(kSimple, QStringLiteral("Simple"));
    offline_ = makeStateButton(kOffline, QStringLiteral("Offline"));
    online_ = makeStateButton(kOnline, QStringLiteral("Online"));
    setImage(detail_, g_mainDisplay != 0 ? kImageOther : kImageCurrent);
    setImage(simple_, g_mainDisplay == 1 ? kImageCurrent : kImageOther);
    showOnlineState(g_online != 0);

    displaySettings_ = new QPushButton(QStringLiteral("Display settings"), this);
    displaySettings_->setObjectName(QString::number(kDisplaySettings));
    loadSettings_ = new QPushButton(QStringLiteral("Load settings"), this);
    loadSettings_->setObjectName(QString::number(kLoadSettings));

    combo_->setGeometry(423, 10, 163, 23);
    detail_->setGeometry(88, 8, 64, 26);
    simple_->setGeometry(152, 8, 64, 26);
    displaySettings_->setGeometry(218, 8, 100, 26);
    loadSettings_->setGeometry(321, 8, 100, 26);

    combo_->setCurrentIndex(0);
    combo_->setEnabled(false);
    displaySettings_->setEnabled(true);
    loadSettings_->setEnabled(false);

    connect(detail_, &QPushButton::clicked, this, [this] { OnDetail(); });
    connect(simple_, &QPushButton::clicked, this, [this] { OnSimple(); });
    connect(offline_, &QPushButton::clicked, this, [this] { OnOffline(); });
    connect(online_, &QPushButton::clicked, this, [this] { OnOnline(); });
    connect(displaySettings_, &QPushButton::clicked, this, [this] { OnDisplaySettings(); });
    connect(loadSettings_, &QPushButton::clicked, this, [this] { OnLoadSettings(); });
    connect(combo_, &QComboBox::activated, this, [this](int i) { OnLoadScopeChanged(i); });

    initialized_ = true;
    offline_->setGeometry(width() - 136, 8, 64, 26);
    online_->setGeometry(width() - 72, 8, 64, 26);
}

CXToolBar::~CXToolBar()
{
    closeHandle();
}

QPushButton* CXToolBar::makeStateButton(int id, const QString& caption)
{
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
    case kDetail: return detail_;
    case kSimple: return simple_;
    case kOffline: return offline_;
    case kOnline: return online_;
    case kDisplaySettings: return displaySettings_;
    case kLoadSettings: return loadSettings_;
    default: return nullptr;
    }
}

void CXToolBar::FillLoadModeCombo()
{
    combo_->clear();
    // The texts of each column sort in this order, so the index is the load mode.
    if (g_location == 1)
        combo_->addItems({QStringLiteral("All ZQs and RXs"), QStringLiteral("All ZQs, RXs and TXs"),
                          QStringLiteral("Select ZQs, RXs and TXs")});
    else
        combo_->addItems({QStringLiteral("All RXs"), QStringLiteral("All RXs and TXs"),
                          QStringLiteral("Select RXs and TXs")});
}

void CXToolBar::ApplyMainDisplay()
{
    if (g_mainDisplay == 1)
        frame_.SetMainDisplay(1, true);
    ShowMainDisplay(g_mainDisplay);
}

void CXToolBar::ShowMainDisplay(int mode)
{
    setImage(detail_, mode == 1 ? kImageOther : kImageCurrent);
    setImage(simple_, mode == 1 ? kImageCurrent : kImageOther);
    platform::sendMessage(frame_.SimpleStatusViewFrameHandle(), WM_GROUP_CONTROL_SETTING_PREVIEW, 0,
                          g_groupControlSetting);
}

void CXToolBar::ShowOnlineButtons()
{
    showOnlineState(true);
}

void CXToolBar::showOnlineState(bool online)
{
    setImage(offline_, online ? kImageOther : kImageCurrent);
    setImage(online_, online ? kImageCurrent : kImageOther);
}

void CXToolBar::OnDetail()
{
    if (g_mainDisplay == 0)
        return;
    frame_.SetMainDisplay(0, false);
    ShowMainDisplay(0);
}

void CXToolBar::OnSimple()
{
    if (g_mainDisplay == 1)
        return;
    frame_.SetMainDisplay(1, false);
    ShowMainDisplay(1);
}

void CXToolBar::OnOffline()
{
    if (!g_online || g_busy)
        return;
    showOnlineState(false);
    frame_.services().OnOnlineMonitoring(frame_);
}

void CXToolBar::OnOnline()
{
    if (g_online || g_busy)
        return;
    showOnlineState(true);
    frame_.services().OnOnlineMonitoring(frame_);
}

void CXToolBar::OnDisplaySettings()
{
    frame_.services().OnDisplaySettings(frame_);
}

void CXToolBar::OnLoadSettings()
{
    switch (combo_->currentIndex()) {
    case 0: frame_.services().OnLoadAllReceivers(frame_); break;
    case 1: frame_.services().OnLoadAllReceiversAndTransmitters(frame_); break;
    case 2: frame_.services().OnLoadSelected(frame_); break;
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
        const bool any = g_receiverCount > 0 || g_baseUnitCount > 0;
        combo_->setEnabled(any);
        loadSettings_->setEnabled(any);
    } else if (message.wParam == 1) {
        showOnlineState(true);
        combo_->setEnabled(false);
        loadSettings_->setEnabled(false);
    }
    return 0;
}

void CXToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!initialized_)
        return;
    const int w = event->size().width();
    offline_->setGeometry(w - 136, 8, 64, 26);
    online_->setGeometry(w - 72, 8, 64, 26);
    update();
}

void CXToolBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, kFill);
    p.setPen(kLight);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kDark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(kCaption);
    p.drawText(QRect(8, 13, 80, 16), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Main display"));
}
