/*
 * Builds and runs the property dialog of a receiver, or of a base unit whose three slots may hold
 * receivers. The setters store the target, title, captions, channel ids and first page, and
 * OnInitDialog reads them once when the window is first shown, so they belong before that. It then
 * creates the panes on a scrolling face and registers the dialog's handle with the receiver's
 * socket. m_target carries the current address, slot and channel ids for the panes, the painting
 * and the message relay; a slot change moves it, and the registration, to another receiver.
 * Closing by button, Escape or message ends in done(), which takes the registration back and stops
 * the blink timers.
 */
#include "devconfig/QKVProPertyDlg.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/PaneMessages.h"
#include "controls/Skin.h"
#include "controls/ThemeButton.h"
#include "controls/WholeWindow.h"
#include "devconfig/ChInfoForm.h"
#include "devconfig/ChannelPane.h"
#include "devconfig/PropertyChangeRelay.h"
#include "devconfig/Property_RUV.h"
#include "devconfig/UtilForm.h"
#include "devconfig/ZQConfigForm.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <functional>

namespace {
// The two button ids are used as object names in decimal form, so a widget can be found by its
// number.
constexpr int kIdClose = 1803;
constexpr int kIdLock = 1312;
constexpr int kSlotIds[3] = {1968, 1969, 1970};
// Bitmap numbers indexed by slot. The third pair runs the other way round (267 selected, 266
// normal), so one table can't be computed from the other by adding 1.
constexpr int kSlotSelected[3] = {262, 264, 267};
constexpr int kSlotNormal[3] = {263, 265, 266};
// Timer ids, not periods: OnInitDialog starts them with 500 and 1000 ms.
constexpr int kTimerBlinkA = 300;
constexpr int kTimerBlinkB = 400;
// The framed strip behind Close, below the panes (the base-unit window adds
// its dy); the client ends 2 pixels below it.
constexpr int kStripTop = 726;
constexpr int kStripHeight = 40;
constexpr int kStripRoom = kStripHeight + 2;
// Centres the 26 pixel high Close button in the frame: 7 + 26 + 7 = 40.
constexpr int kCloseInStrip = 7;

// A widget its owner paints.
class PaintedArea : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRect&)>;
    // The callback is kept for the widget's lifetime and runs on each paint event, so whatever it
    // captures must live as long as the area can be painted.
    PaintedArea(QWidget* parent, Paint paint) : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_paint(p, rect());
    }

private:
    Paint m_paint;
};

// Looks the socket up afresh on each call, because the target's address changes with the slot.
// With no socket for the address it yields kNoHandle, which the callers pass on unchecked.
platform::Handle receiverSocket(const PropertyWindowContext& context, std::uint32_t address)
{
    CMMSocket* s = context.frame->GetSocketManager()->FindReceiverSocket(address);
    return s ? s->handle() : platform::kNoHandle;
}

// One colour goes in for all four text colours, so only the selection decides how the caption
// looks.
void styleButton(CThemeButton* b, bool selected)
{
    b->SetBitmap(selected ? 141 : 142);
    const QColor c = selected ? QColor(213, 213, 213) : QColor(181, 181, 181);
    b->SetTextColors(c, c, c, c);
    b->update();
}
} // namespace

// The default factory makes a CChInfoForm that gets this dialog's handle. createReceiverPanes
// calls it for channels 1 and 2, so a replacement has an effect only if set before the window is
// initialised.
CQKVProPertyDlg::CQKVProPertyDlg(const PropertyWindowContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("30005"));
    makeChannelPane = [this](QWidget* p, int channel) -> ChannelPane* {
        return new CChInfoForm(m_context, p, handle(), channel);
    };
}

// Repeats the cleanup for a dialog destroyed without done(). unregister() reaches the sockets
// through m_context.frame, so the frame must still exist here, and the handle is closed last
// because stopping the timers comes before it.
CQKVProPertyDlg::~CQKVProPertyDlg()
{
    qApp->removeEventFilter(this);
    unregister();
    closeHandle();
}

void CQKVProPertyDlg::SetTargetDevice(std::uint32_t address)
{
    m_target.Set(*m_context.frame->GetDataManager(), address);
}

// An empty text falls back to the target's placeholder, taken at the time of this call, so set the
// target first.
void CQKVProPertyDlg::SetTitle(const QString& text) { m_title = text.isEmpty() ? m_target.Placeholder() : text; }

void CQKVProPertyDlg::SetChannelCaptions(const QString& ch1, const QString& ch2)
{
    m_ch1Text = ch1;
    m_ch2Text = ch2;
}

// 1 and 2 choose the channel pages; any other value, 0 included, opens the utility page.
void CQKVProPertyDlg::SetInitialPage(int which)
{
    m_initialPage = which == 1 ? kPageCh1 : which == 2 ? kPageCh2 : kPageUtility;
}

void CQKVProPertyDlg::SetChannelIds(std::int32_t ch1, std::int32_t ch2)
{
    m_target.SetChannelIds(ch1, ch2);
}

// The slot buttons and the base unit's own pane.
void CQKVProPertyDlg::createBaseUnitPanes()
{
    // The buttons stand edge to edge: with m_dx at 316 they start at x = 336, 406 and 476.
    for (int i = 0; i < 3; ++i) {
        m_slots[i] = new CThemeButton(m_face, kSlotIds[i], QRect(m_dx + 20 + 70 * i, 50, 70, 26));
        m_slots[i]->setFocusPolicy(Qt::StrongFocus);
        connect(m_slots[i], &QPushButton::clicked, this, [this, i] { OnSlotButton(i); });
    }
    UpdateSlotButtons();
    m_zq = new CZQConfigForm(m_context, m_face, handle());
    // A base unit address of 0 means the target's own address is the one to show.
    m_zq->SetAddress(m_target.baseUnit() ? m_target.baseUnit() : m_target.address());
    m_zq->setGeometry(10, 50, 302, 700);
    m_zq->Create(m_locked);
    m_zq->titleChanged = [this](const QString& t) { setWindowTitle(t); };
    // titleChanged is connected only after Create(), so the title that stands by then is fetched
    // once by hand.
    setWindowTitle(m_zq->GetTitleText());
}

// The page buttons, the utility and channel panes and the two transmitter views.
void CQKVProPertyDlg::createReceiverPanes(CDataManager& data)
{
    // Channels are numbered through the base unit, two to a slot: slot 0 gives 1 and 2, slot 2
    // gives 5 and 6. A single receiver has 1 and 2.
    const QString captions[3] = {
        QStringLiteral("Utility"),
        QString::number(m_baseUnitWindow ? m_target.slot() * 2 + 1 : 1),
        QString::number(m_baseUnitWindow ? m_target.slot() * 2 + 2 : 2),
    };
    // Index i and page id are converted by adding or subtracting kPageUtility throughout, so the
    // three page ids must stay consecutive in the order utility, channel 1, channel 2.
    for (int i = 0; i < 3; ++i) {
        // 100 x 21, ending where the page begins, so the page hides no row of it.
        m_pages[i] = new CThemeButton(m_face, kPageUtility + i, QRect(m_dx + 31 + 102 * i, m_dy + 190, 100, 21));
        m_pages[i]->SetButtonText(captions[i]);
        m_pages[i]->setFontHeight(14);
        m_pages[i]->setBold(true);
        m_pages[i]->setFocusPolicy(Qt::StrongFocus);
        styleButton(m_pages[i], i == 0);
        connect(m_pages[i], &QPushButton::clicked, this, [this, i] { OnPageButton(kPageUtility + i); });
    }
    m_util = new CUtilForm(m_context, m_face, handle(), m_baseUnitWindow);
    m_util->SetAddress(m_target.address());
    m_util->setGeometry(m_dx + 23, m_dy + 211, 540, 499);
    m_util->SetNameText(m_target.NameText(*m_context.frame->GetDataManager()));
    m_util->titleChanged = [this](const QString& t) { setWindowTitle(t); };
    // Tab leaving the utility pane goes to Close; keyDown() leads from there back to the visible
    // page's button.
    m_util->tabOut = [this] { m_close->setFocus(); };
    for (int c = 0; c < 2; ++c) {
        m_channels[c] = makeChannelPane(m_face, c + 1);
        m_channels[c]->SetReceiver(m_target.address());
        m_channels[c]->SetInitialTransmitterName(c == 0 ? m_ch1Text : m_ch2Text);
        m_channels[c]->SetChannelId(m_target.channelId(c));
        // The channel panes take the same rectangle as the utility pane, so just one of the three
        // may be visible at a time; OnPageButton sees to that.
        m_channels[c]->widget()->setGeometry(m_dx + 23, m_dy + 211, 540, 499);
    }
    m_util->Refresh();
    m_util->SetLockState(m_locked);
    for (ChannelPane* c : m_channels) {
        c->Refresh();
        c->SetLockState(m_locked);
    }
    // Needs all three panes to exist, since it hides the two that are not chosen as well as
    // showing the one that is.
    OnPageButton(m_initialPage);
    // Gives the receiver's socket this window's handle. OnSlotButton and unregister() send the
    // same message with 0 to take it back.
    platform::sendMessage(receiverSocket(m_context, m_target.address()), linkmsg::WM_SET_PROPERTY_WINDOW, handle(), 0);
    for (int c = 0; c < 2; ++c) {
        m_tx[c] = new CProperty_RUV(m_context, m_face);
        m_tx[c]->setGeometry(m_dx + 21 + 279 * c, m_dy + 75, 263, 102);
        // The views read the phases through these calls instead of keeping timers for them, so
        // both blink in step.
        m_tx[c]->phaseA = [this] { return m_phaseA; };
        m_tx[c]->phaseB = [this] { return m_phaseB; };
        if (data.Devices().FindChannel(m_target.channelId(c)))
            platform::sendMessage(m_tx[c]->handle(), WM_BIND_CHANNEL, m_target.address(), m_target.channelId(c));
        // A peak of 0 or less counts as none, and the view keeps its own starting value.
        if (m_peaks[c] > 0)
            m_tx[c]->SetAfPeakAccumulator(m_peaks[c]);
        std::deque<int> history;
        int counter = 0;
        // Hands over the quality trend of the channel's row, so that the view doesn't start with
        // an empty one.
        if (m_context.shell->RowQualityHistory(m_target.channelId(c), history, counter))
            m_tx[c]->TakeHistory(history, counter);
    }
}

// Builds the whole window once. Both setVisible() and showEvent() call it, and the flag makes the
// later calls return at once.
void CQKVProPertyDlg::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    CDataManager* data = m_context.frame->GetDataManager();
    // In a base unit window the target's address is that of the receiver in the slot, so the base
    // unit's address, when there is one, decides the type.
    const int type = data->Devices().GetDeviceType(m_target.baseUnit() ? m_target.baseUnit() : m_target.address());
    m_baseUnitWindow = type == kDeviceTypeBaseUnit || type == kModelDezH07CK;

    // The panes stand on the face, which scrolls when the work area is too
    // small for it; Close stands on the strip below, always in view.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Made without a parent; the scroll area takes ownership in setWidget() further down.
    m_face = new PaintedArea(nullptr, [this](QPainter& p, const QRect& r) { paintFace(p, r.width()); });
    m_strip = new PaintedArea(this, [this](QPainter& p, const QRect& r) { paintStrip(p, r); });

    const bool lockOn = m_context.shell->IsSettingLockOn();
    m_lock = new QPushButton(lockOn ? QStringLiteral("Unlock Settings") : QStringLiteral("Lock Settings"), m_face);
    m_lock->setObjectName(QString::number(kIdLock));
    // With the setting lock off the button stays disabled, and the window starts unlocked.
    m_lock->setEnabled(lockOn);
    connect(m_lock, &QPushButton::clicked, this, &CQKVProPertyDlg::OnLockButton);
    m_close = new QPushButton(QStringLiteral("Close"), m_strip);
    m_close->setObjectName(QString::number(kIdClose));
    // Inside a QDialog push buttons are auto-default, which would let Enter press one that has no
    // focus.
    m_close->setAutoDefault(false);
    m_lock->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &CQKVProPertyDlg::closeAsCloseDoes);

    // Shifts the receiver's part right and down to make room for the base unit pane, which covers
    // x = 10 to 312, and for the slot buttons. Painting and layout both use these offsets, so they
    // must be set before any pane is made.
    if (m_baseUnitWindow) {
        m_dx = 316;
        m_dy = 30;
    }
    m_protect = skin::load(QStringLiteral("skin//Property//protect_icon.png"));
    platform::sendMessage(m_context.propertyList, platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL"), 0, 0);

    // Each channel's band as the model keeps it.
    if (const ReceiverRecord* rx = data->Devices().FindReceiver(m_target.address())) {
        // Models of type kModelDezM08CK have a band per channel; for the others both channels take
        // the receiver's. Ids without a channel record are passed over.
        for (std::int32_t id : m_target.channelIds())
            if (ChannelRecord* ch = data->Devices().FindChannel(id))
                ch->currentBand = rx->modelCode == kModelDezM08CK ? ch->channelStatus.band : rx->receiverBlock.band;
    }
    m_lock->setGeometry(36, 9, 100, 26);
    // Set before the panes are created, because they are given m_locked while being built.
    m_locked = lockOn ? 1 : 0;

    if (m_baseUnitWindow)
        createBaseUnitPanes();
    else
        setWindowTitle(m_title);
    if (!m_target.noReceiver())
        createReceiverPanes(*data);
    // The face ends at the strip, the strip 2 pixels above the client's end;
    // the window's height of 798 in the original holds its caption and
    // frame as well.
    m_face->setFixedSize(m_target.noReceiver() ? m_dx + 12 : m_dx + 591, m_dy + kStripTop);
    // The x values follow the face's width. A lone receiver has a face of 591 and Close at 465 to
    // 565; a base unit without a receiver has 328 and Close at 190 to 290.
    m_close->setGeometry(m_target.noReceiver() ? m_dx - 126 : m_dx + 465, kCloseInStrip, 100, 26);
    m_scroll->setWidget(m_face);
    // Comes after the face has its final size, from which the window's size and scroll bars are
    // worked out.
    fitAndPlace();
    // Made while the window is being shown: they would stay hidden.
    for (QWidget* w : {static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_lock), static_cast<QWidget*>(m_zq)})
        if (w)
            w->show();
    for (QWidget* w : m_pages)
        if (w)
            w->show();
    for (QWidget* w : m_slots)
        if (w)
            w->show();
    for (QWidget* w : m_tx)
        if (w)
            w->show();
    m_phaseA = m_phaseB = 0;
    setTimer(kTimerBlinkA, 500);
    setTimer(kTimerBlinkB, 1000);
    if (!m_target.noReceiver()) {
        const int i = m_initialPage - kPageUtility;
        m_pages[i]->setFocus();
        m_pages[i]->update();
    }
    // A control that takes the focus is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The new focus may be null or lie off the face, as Close does on the strip; neither needs
        // scrolling.
        if (now && m_face->isAncestorOf(now))
            m_scroll->ensureWidgetVisible(now, 0, 8);
    });
    // Installed on the application, so keys are seen before the focused control gets them. The
    // destructor removes it.
    qApp->installEventFilter(this);
}

// Sizes the window with the expected frame margins first, then hands fitInto() to the centring as
// a callback. fitInto() may therefore run again and must depend on nothing it set before.
void CQKVProPertyDlg::fitAndPlace()
{
    const QPoint centre = placement::ownerCentre(parentWidget());
    fitInto(centre);
    placement::centreWhole(*this, centre, [this, centre] { fitInto(centre); });
}

// Gives the client the face's size where there is room and adds scroll bars where there isn't.
// With a face of 591 x 726, a bar of 16 and room for 800 x 600, 558 pixels of height remain above
// the strip: a vertical bar is needed, and the client becomes 607 x 600.
void CQKVProPertyDlg::fitInto(QPoint centre)
{
    const QSize room = placement::clientRoom(centre, placement::expectedFrameMargins(*this));
    const QSize face = m_face->size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll->verticalScrollBar());
    const int roomForFace = room.height() - kStripRoom;
    bool vertical = face.height() > roomForFace;
    const bool horizontal = face.width() + (vertical ? bar : 0) > room.width();
    // A horizontal bar costs height and can call for a vertical one. A face of 907 x 756 in a
    // width of 900 with 760 above the strip fits in height at first, but 756 + 16 = 772 doesn't.
    vertical = vertical || (horizontal && face.height() + bar > roomForFace);
    // The lower bound of 0 keeps the full strip, and Close with it, when the room is lower than
    // the strip itself.
    const QSize client(std::min(face.width() + (vertical ? bar : 0), room.width()),
                       std::min(face.height() + (horizontal ? bar : 0), std::max(roomForFace, 0)) + kStripRoom);
    setFixedSize(client);
    m_scroll->setGeometry(0, 0, client.width(), client.height() - kStripRoom);
    m_strip->setGeometry(0, client.height() - kStripRoom, client.width(), kStripRoom);
}

void CQKVProPertyDlg::setVisible(bool visible)
{
    // Built, sized and placed before the window is made, so that the window
    // manager takes the place as the frame's.
    if (visible)
        OnInitDialog();
    QDialog::setVisible(visible);
}

// Posted, not called directly, so the key or click handler that asked for it returns before the
// window closes. WM_CLOSE then leads through reject() to done().
void CQKVProPertyDlg::closeAsCloseDoes() { platform::postMessage(handle(), platform::WM_CLOSE); }

// Covers a show that didn't come through setVisible(); otherwise the window is already built and
// OnInitDialog returns at once.
void CQKVProPertyDlg::showEvent(QShowEvent* e)
{
    OnInitDialog();
    QDialog::showEvent(e);
}

// Restyles the page buttons and shows only the chosen page. Null entries are skipped, as the
// arrays are empty when there is no receiver.
void CQKVProPertyDlg::OnPageButton(int id)
{
    QWidget* pages[3] = {m_util, m_channels[0] ? m_channels[0]->widget() : nullptr,
                         m_channels[1] ? m_channels[1]->widget() : nullptr};
    for (int i = 0; i < 3; ++i) {
        const bool chosen = kPageUtility + i == id;
        if (m_pages[i])
            styleButton(m_pages[i], chosen);
        if (pages[i])
            pages[i]->setVisible(chosen);
    }
}

// Asks isHidden(), the widget's own flag, because isVisible() would be false for the chosen page
// while the window itself is not shown. Channel 2 is the answer when neither of the others is
// showing.
int CQKVProPertyDlg::visiblePage() const
{
    if (m_util && !m_util->isHidden())
        return kPageUtility;
    if (m_channels[0] && !m_channels[0]->widget()->isHidden())
        return kPageCh1;
    return kPageCh2;
}

// Passes the state to the panes that exist and then stores it. The face is repainted because
// paintFace() draws the protect icon only while m_locked is set.
void CQKVProPertyDlg::applyLockState(int locked)
{
    if (!m_target.noReceiver()) {
        m_util->SetLockState(locked);
        for (ChannelPane* c : m_channels) {
            c->SetLockState(locked);
            c->Refresh();
        }
    }
    if (m_zq)
        m_zq->SetLockState(locked);
    m_locked = locked;
    m_face->update();
}

// Locking takes effect at once, while unlocking must first pass RunSettingLockAccess(). If that
// returns false, caption and state stay as they are. The caption names the next action, not the
// present state.
void CQKVProPertyDlg::OnLockButton()
{
    if (!m_locked) {
        m_lock->setText(QStringLiteral("Unlock Settings"));
        applyLockState(1);
        return;
    }
    if (!m_context.shell->RunSettingLockAccess(this))
        return;
    m_lock->setText(QStringLiteral("Lock Settings"));
    applyLockState(0);
}

void CQKVProPertyDlg::UpdateSlotButtons()
{
    const BaseUnitRecord* unit = m_context.frame->GetDataManager()->Devices().FindBaseUnit(m_target.baseUnit());
    for (int i = 0; i < 3; ++i) {
        if (!m_slots[i])
            continue;
        m_slots[i]->SetBitmap(!m_target.noReceiver() && i == m_target.slot() ? kSlotSelected[i] : kSlotNormal[i]);
        // A slot can be chosen only if the base unit is known and has a non-zero address there.
        m_slots[i]->setEnabled(unit && unit->slotAddresses[i] != 0);
        m_slots[i]->update();
    }
}

void CQKVProPertyDlg::OnSlotButton(int slot)
{
    if (slot == m_target.slot())
        return;
    m_target.SetSlot(slot);
    if (m_target.noReceiver())
        return;
    UpdateSlotButtons();
    // The page captions follow the slot as in createReceiverPanes: slot 1 gives 3 and 4.
    m_pages[1]->SetButtonText(QString::number(slot * 2 + 1));
    m_pages[2]->SetButtonText(QString::number(slot * 2 + 2));
    CDataManager* data = m_context.frame->GetDataManager();
    const BaseUnitRecord* unit = data->Devices().FindBaseUnit(m_target.baseUnit());
    const std::uint32_t next = unit ? unit->slotAddresses[slot] : 0;
    if (next == 0)
        return;
    // Must precede SetAddress(): the socket is found by the target's address, and afterwards the
    // old receiver's could no longer be reached to clear its registration.
    platform::sendMessage(receiverSocket(m_context, m_target.address()), linkmsg::WM_SET_PROPERTY_WINDOW, 0, 0);
    m_target.SetAddress(next);
    platform::sendMessage(receiverSocket(m_context, m_target.address()), linkmsg::WM_SET_PROPERTY_WINDOW, handle(), 0);
    // The ids must be those of the new receiver before the loop below passes them to the views and
    // panes.
    if (const ReceiverRecord* rx = data->Devices().FindReceiver(m_target.address()))
        SetChannelIds(rx->channelIds[0], rx->channelIds[1]);
    for (int c = 0; c < 2; ++c) {
        // Posted, so the transmitter views reload their texts after this handler, while the panes
        // are refreshed within it.
        platform::postMessage(m_tx[c]->handle(), WM_RELOAD_CHANNEL_TEXTS, m_target.address(), m_target.channelId(c));
        m_channels[c]->SetReceiver(m_target.address());
        m_channels[c]->SetChannelId(m_target.channelId(c));
        m_channels[c]->Refresh();
        m_channels[c]->SetLockState(m_locked);
    }
    m_util->SetNameText(m_target.NameText(*m_context.frame->GetDataManager()));
    m_util->SetAddress(m_target.address());
    m_util->Refresh();
    m_util->SetLockState(m_locked);
    // The captions above the transmitter views are painted on the face from the slot and channel
    // ids, so they need a repaint too.
    m_face->update();
}

// May run twice, from done() and again from the destructor. A window that was never initialised,
// or has no receiver, registered with no socket and sends nothing.
void CQKVProPertyDlg::unregister()
{
    if (m_initialised && !m_target.noReceiver())
        platform::sendMessage(receiverSocket(m_context, m_target.address()), linkmsg::WM_SET_PROPERTY_WINDOW, 0, 0);
    stopTimer(kTimerBlinkA);
    stopTimer(kTimerBlinkB);
}

// reject() ends here as well, so the socket loses the handle before the dialog is hidden and its
// result reported.
void CQKVProPertyDlg::done(int r)
{
    unregister();
    QDialog::done(r);
}

// Flips a phase between 0 and 1, so a full blink cycle lasts two periods: 1 s for A and 2 s for B.
// Nothing is repainted here; the transmitter views fetch the phase themselves.
void CQKVProPertyDlg::onTimer(int id)
{
    if (id == kTimerBlinkA)
        m_phaseA ^= 1;
    else if (id == kTimerBlinkB)
        m_phaseB ^= 1;
}

// The change messages go to a PropertyChangeRelay made for that one message from the current
// target, so a slot change before it is taken into account.
platform::Result CQKVProPertyDlg::onMessage(platform::Message& message)
{
    switch (message.id) {
    case platform::WM_CLOSE:
        reject();
        return 0;
    case WM_OFFLINE_SETTING_CHANGED:
        PropertyChangeRelay(m_context, m_target, *this).OnOfflineSettingChanged(int(message.wParam),
                                                                               int(message.lParam));
        return 0;
    case linkmsg::WM_GPCH_CHANGED:
        PropertyChangeRelay(m_context, m_target, *this).OnGpChChanged(std::uint32_t(message.wParam),
                                                                     std::int32_t(message.lParam));
        return 0;
    case linkmsg::WM_TRANSMITTER_TYPE_CHANGED:
        PropertyChangeRelay(m_context, m_target, *this).OnTransmitterTypeChanged(int(message.wParam));
        return 0;
    default:
        return MessageTarget::onMessage(message);
    }
}

void CQKVProPertyDlg::keyPressEvent(QKeyEvent* e)
{
    // Escape that no control used closes the window as Close does; Enter is
    // Space (handled in the filter).
    if (e->key() == Qt::Key_Escape) {
        closeAsCloseDoes();
        return;
    }
    // Accepted without effect, since QDialog's own handler would press the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Sees the key events of the whole application and must let foreign ones pass. Qt also delivers
// keys to the native window object, which is no QWidget and fails the cast. isAncestorOf() stays
// within one window, so a dialog opened over this one keeps its keys.
bool CQKVProPertyDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    auto* e = static_cast<QKeyEvent*>(event);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter acts as Space on a focused button.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Only the press clicks, but the release is swallowed too, so the button never sees
            // half of an Enter.
            if (event->type() == QEvent::KeyPress)
                b->animateClick();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    if (e->key() == Qt::Key_Escape) {
        // A pane's own use of Escape (the name edits) runs first.
        if (qobject_cast<QLineEdit*>(w))
            return false;
        closeAsCloseDoes();
        return true;
    }
    return keyDown(w, e);
}

// Handles keys by the control that has the focus. True means the key is used up and doesn't reach
// the control; false lets it through.
bool CQKVProPertyDlg::keyDown(QWidget* focus, QKeyEvent* e)
{
    const int page = [&] {
        for (int i = 0; i < 3; ++i)
            if (m_pages[i] && focus == m_pages[i])
                return i;
        return -1;
    }();
    const bool arrow = e->key() == Qt::Key_Left || e->key() == Qt::Key_Right || e->key() == Qt::Key_Up
                       || e->key() == Qt::Key_Down;
    if (page >= 0 && arrow) {
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
            // Adding 2 modulo 3 is one step back without going negative: Left from 0 gives 2, and
            // Right from 2 gives 0. The page changes along with the focus.
            const int next = (page + (e->key() == Qt::Key_Right ? 1 : 2)) % 3;
            m_pages[next]->setFocus();
            m_pages[next]->update();
            OnPageButton(kPageUtility + next);
        }
        // Up and Down are used up without effect, as Qt would otherwise move the focus to a
        // neighbouring button.
        return true;
    }
    if (focus == m_close && arrow)
        return true;
    // Left and Right don't reach controls other than line edits, which need them to move the
    // cursor.
    if ((e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) && focus && isAncestorOf(focus)
        && !qobject_cast<QLineEdit*>(focus))
        return true;
    if (e->key() == Qt::Key_Tab) {
        // Tab enters the page at a control found by object name, which depends on being online.
        // The key is used up even if no such control exists, and the focus then stays.
        if (page == 0 && m_util) {
            QWidget* target = m_util->findChild<QWidget*>(m_context.frame->IsOnline() ? QStringLiteral("50002")
                                                                                      : QStringLiteral("1628"));
            if (target)
                target->setFocus();
            return true;
        }
        // Page buttons 1 and 2 belong to channel panes 0 and 1. The receiver type held by the
        // utility pane decides which control is entered.
        if (page > 0) {
            QWidget* pane = m_channels[page - 1]->widget();
            QWidget* target = pane->findChild<QWidget*>(m_util && m_util->receiverType() != 0
                                                            ? QStringLiteral("50003")
                                                            : QStringLiteral("1559"));
            if (target)
                target->setFocus();
            return true;
        }
        // Closes the Tab circle: from Close the focus returns to the button of the page now
        // showing.
        if (focus == m_close) {
            const int v = visiblePage() - kPageUtility;
            if (m_pages[v])
                m_pages[v]->setFocus();
            return true;
        }
        return false; // the pages route Tab themselves
    }
    return false;
}

void CQKVProPertyDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::fillDialogClient(p, rect());
}

namespace {
void drawArea(QPainter& p, const QRect& r)
{
    p.fillRect(r, QColor(37, 37, 37));
    theme::drawFrame3d(p, r);
}
} // namespace

// The strip is 42 pixels high and the frame 40, so the lowest 2 rows keep the dialog's background.
void CQKVProPertyDlg::paintStrip(QPainter& p, const QRect& strip)
{
    theme::fillDialogClient(p, strip);
    drawArea(p, QRect(2, 0, strip.width() - 4, kStripHeight));
}

// Paints from back to front: background, top band, framed areas, then captions and icon, as later
// fills would cover earlier drawing. The coordinates repeat those given to the child widgets and
// must change with them.
void CQKVProPertyDlg::paintFace(QPainter& p, int width)
{
    theme::fillDialogClient(p, QRect(0, 0, width, m_face->height()));
    p.fillRect(QRect(0, 0, width, 38), QColor(75, 75, 75));
    if (m_baseUnitWindow) {
        // With m_dx at 316 the left area spans x = 2 to 314, which leaves a gap of 2 before the
        // receiver's area.
        drawArea(p, QRect(2, 40, m_dx - 4, 707));
        if (!m_target.noReceiver())
            drawArea(p, QRect(m_dx, 40, width - m_dx - 2, 707));
    } else {
        drawArea(p, QRect(2, 40, width - 4, 677));
    }
    if (!m_target.noReceiver()) {
        // A QRect made from two points includes both, so this is 545 x 502 and shows as a border
        // around the 540 x 499 page.
        drawArea(p, QRect(QPoint(m_dx + 20, m_dy + 210), QPoint(m_dx + 564, m_dy + 711)));
        // One pixel larger on each side than the 263 x 102 transmitter view, which leaves a black
        // outline around it.
        p.fillRect(QRect(m_dx + 20, m_dy + 74, 265, 104), Qt::black);
        p.fillRect(QRect(m_dx + 299, m_dy + 74, 265, 104), Qt::black);
        QFont font(QStringLiteral("Arial"));
        // Set in pixels, so the text keeps fitting the 20 pixel caption row whatever the screen's
        // resolution.
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(QColor(214, 214, 214));
        for (int c = 0; c < 2; ++c) {
            QString caption = QString::number(m_baseUnitWindow ? m_target.slot() * 2 + 1 + c : 1 + c);
            // Looked up on each paint, so the caption shows the name the model holds at that
            // moment. Without a record, or with the lowest bit of the display setting clear, only
            // the channel number is drawn.
            const ChannelRecord* ch = m_context.frame->GetDataManager()->Devices().FindChannel(m_target.channelId(c));
            if ((g_displaySettings.propertyWindow & 1) && ch)
                caption += QStringLiteral("    ")
                           + platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
            p.drawText(QRect(m_dx + 21 + 279 * c, m_dy + 45, 263, 20), Qt::AlignCenter, caption);
        }
    }
    // Drawn last, left of the lock button that starts at x = 36; an image that failed to load is
    // passed over.
    if (m_locked && !m_protect.isNull())
        p.drawImage(9, 14, m_protect);
}
