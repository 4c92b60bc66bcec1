/*
 * Shows one of two forms, the event log or the alert viewer, in the same rectangle and paints the
 * captions around them. The combo box's item data holds the mode; a change of it swaps the forms'
 * visibility and repaints. Each paint asks currentState for the state box, which depends on the
 * mode, the host's online state and the viewer's rows. Online-state messages pass through to the
 * viewer first, and the log folder and handle getters go straight to a form.
 */
#include "status/MessageFrame.h"

#include "controls/DarkTheme.h"
#include "controls/PaneMessages.h"
#include "platform/Clock.h"
#include "status/AlertTexts.h"
#include "status/AlertViewerForm.h"
#include "status/EventListCtrl.h"
#include "status/MessageForm.h"
#include "status/MessageLogHost.h"

#include <QComboBox>
#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

namespace {

const QColor kPanel(37, 37, 37);
const QColor kText(215, 215, 215);

} // namespace

CMessageFrame::CMessageFrame(MessageLogHost& host, QWidget* parent)
    : QWidget(parent),
      m_host(host),
      m_combo(new QComboBox(this)),
      m_clear(new QPushButton(QStringLiteral("Clear Event log"), this)),
      m_form(new CMessageForm(host, this)),
      m_viewer(new CAlertViewerForm(host, this))
{
    setObjectName(QString::number(kId));
    m_combo->setObjectName(QString::number(kComboId));
    m_clear->setObjectName(QString::number(kClearButtonId));
    m_form->setObjectName(QStringLiteral("149"));
    m_viewer->setObjectName(QStringLiteral("406"));
    m_combo->addItem(QStringLiteral("Event log"), int(EventLog));
    m_combo->addItem(QStringLiteral("Unsolved problems"), int(UnsolvedProblems));
    m_combo->setCurrentIndex(0);
    // Connected after the items are in, so filling the combo box does not run onModeChanged.
    connect(m_combo, &QComboBox::currentIndexChanged, this, &CMessageFrame::onModeChanged);
    connect(m_clear, &QPushButton::clicked, m_form, &CMessageForm::ClearLog);
    connect(m_viewer, &CAlertViewerForm::alertRowsChanged, this, qOverload<>(&QWidget::update));
    m_viewer->hide();
    m_clear->setFocus();
    // From here on resize events may place the children; layoutChildren does nothing before this
    // is set.
    m_initialised = true;
    layoutChildren();
}

// The forms are deleted by hand because members, m_ownedHost among them, are destroyed before the
// QWidget base deletes its children.
CMessageFrame::~CMessageFrame()
{
    closeHandle();
    // The forms go first: the host they use may be ours.
    delete m_form;
    delete m_viewer;
}

void CMessageFrame::adoptHost(std::unique_ptr<MessageLogHost> host)
{
    // The frame goes on using the m_host reference from the constructor, so this must be that same
    // object.
    m_ownedHost = std::move(host);
}

CMessageFrame::Mode CMessageFrame::mode() const
{
    return Mode(m_combo->currentData().toInt());
}

void CMessageFrame::onModeChanged()
{
    const bool log = mode() == EventLog;
    m_clear->setEnabled(log);
    m_form->setVisible(log);
    m_viewer->setVisible(!log);
    update();
}

platform::Result CMessageFrame::onMessage(platform::Message& m)
{
    if (m.id == WM_ONLINE_STATE_CHANGED) {
        // The alert viewer starts or ends its timers with the mode.
        platform::sendMessage(m_viewer->handle(), WM_ONLINE_STATE_CHANGED, m.wParam, m.lParam);
        // Each wParam reaches the viewer; values above 1 leave this pane's painting alone.
        if (m.wParam <= 1)
            update();
        return 0;
    }
    return MessageTarget::onMessage(m);
}

void CMessageFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void CMessageFrame::layoutChildren()
{
    if (!m_initialised)
        return;
    const QRect r = rect();
    m_combo->setGeometry(r.left() + 96, r.top() + 6, 140, 26);
    QRect lists;
    if (r.width() < kNarrowWidth) {
        m_clear->setGeometry(r.left() + 6, r.top() + 35, 100, 26);
        lists = QRect(r.left() + 6, r.top() + 63, r.width() - 12, r.height() - 69);
    } else {
        // QRect::right() is one less than the edge, hence the + 1: at width 600 the button spans
        // 494 to 594 and leaves 6 pixels.
        m_clear->setGeometry(r.right() + 1 - 106, r.top() + 6, 100, 26);
        // Starting at 34 with a height of minus 40 ends 6 pixels above the bottom; the narrow
        // layout keeps the same margin with 63 and minus 69.
        lists = QRect(r.left() + 6, r.top() + 34, r.width() - 12, r.height() - 40);
    }
    m_form->setGeometry(lists);
    m_viewer->setGeometry(lists);
}

// Offline is tested before the alert rows, so rows left in the viewer do not show as an alert
// while offline. An empty text tells paintEvent to draw no box.
CMessageFrame::StateBox CMessageFrame::currentState() const
{
    if (mode() != UnsolvedProblems)
        return {};
    if (!m_host.IsOnline())
        return {QStringLiteral("---"), Qt::black, Qt::white};
    if (m_viewer->HasAlertRows())
        return {QStringLiteral("Alert exist"), Qt::red, Qt::white};
    return {QStringLiteral("No problem"), Qt::green, Qt::black};
}

void CMessageFrame::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(event->rect(), kPanel);
    theme::drawFrame3d(p, rect());
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    p.setFont(f);
    // drawText places the baseline, so adding the ascent puts the top of the text at y 9.
    const int ascent = p.fontMetrics().ascent();
    p.setPen(kText);
    p.drawText(QPoint(8, 9 + ascent), QStringLiteral("Display mode"));
    const StateBox box = currentState();
    if (box.text.isEmpty())
        return;
    p.drawText(QPoint(240, 9 + ascent), QStringLiteral("Current state"));
    const QRect frame(320, 7, 80, 18);
    p.fillRect(frame, box.fill);
    p.setPen(Qt::black);
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    p.setPen(box.textColour);
    p.drawText(QPoint(323, 9 + ascent), box.text);
}

void CMessageFrame::setClocks(platform::TimerService& timers, const platform::WallClock& clock)
{
    m_form->setClocks(timers, clock);
    m_viewer->setClocks(timers, clock);
}

void CMessageFrame::RepaintLists()
{
    for (EventListCtrl* list : {m_form->list(), m_viewer->list()}) {
        list->viewport()->update();
        list->verticalScrollBar()->setValue(0);
        list->horizontalScrollBar()->setValue(0);
    }
}

QString CMessageFrame::EventMessageText(int code) const
{
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::EventMessageText(code);
}

void CMessageFrame::EnsureLogFolder(const QDateTime& when)
{
    m_form->EnsureLogFolder(platform::toSystemTime(when));
}

QString CMessageFrame::GetLogFolder() const
{
    return m_form->GetLogFolder();
}

platform::Handle CMessageFrame::MessageLogHandle() const
{
    return m_form->handle();
}

platform::Handle CMessageFrame::AlertViewerHandle() const
{
    return m_viewer->handle();
}

StatusAlertViewer* CMessageFrame::AlertViewer() { return m_viewer; }
