/*
 * Supplies simple pane windows that keep what they are told instead of acting on it. The factory
 * maps a pane id to a placeholder; the constructors of the specialised ones pass id and caption
 * down to PlaceholderPane, which draws the caption and appends incoming messages to a list that
 * count() and last() search. The progress window stands apart from that base and keeps decoded
 * reports. The status viewer is the exception: a StatusViewerWindow tied to the main frame.
 */
#include "app/PaneStandIns.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "app/ShellMessages.h"
#include "app/StatusViewerWindow.h"
#include "rfchart/RecorderFrame.h"

#include <QPainter>
#include <algorithm>

// A cross cast from QWidget to MessageTarget, two unrelated bases, so it must be dynamic. A null
// window fails the cast like a widget that takes no messages, and both give kNoHandle.
platform::Handle handleOf(QWidget* window)
{
    auto* target = dynamic_cast<platform::MessageTarget*>(window);
    return target ? target->handle() : platform::kNoHandle;
}

PlaceholderPane::PlaceholderPane(int paneId, const QString& caption, QWidget* parent)
    : QWidget(parent), paneId_(paneId), caption_(caption)
{
    setObjectName(QStringLiteral("form%1").arg(paneId));
    setAutoFillBackground(true);
}

PlaceholderPane::~PlaceholderPane()
{
    // Closed here, while received_ and this class's onMessage still exist; once this body ends,
    // both are gone.
    closeHandle();
}

int PlaceholderPane::count(platform::MessageId id) const
{
    return int(std::count_if(received_.begin(), received_.end(), [id](const Received& r) { return r.id == id; }));
}

// Searches from the back, so with ids 5, 7, 5 received, last(5) is the third entry. The pointer
// leads into received_ and may dangle after the next message, as the vector can reallocate; null
// when the id never came.
const PlaceholderPane::Received* PlaceholderPane::last(platform::MessageId id) const
{
    for (auto it = received_.rbegin(); it != received_.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}

platform::Result PlaceholderPane::onMessage(platform::Message& message)
{
    received_.push_back({message.id, message.wParam, message.lParam});
    return 0;
}

void PlaceholderPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setPen(QColor(110, 110, 110));
    p.drawText(rect(), Qt::AlignCenter, caption_);
}

PlaceholderRecorderPane::PlaceholderRecorderPane(int paneId, const QString& caption, QWidget* parent)
    : PlaceholderPane(paneId, caption, parent)
{
}

void PlaceholderRecorderPane::SetCloseMode(int mode)
{
    closeMode_ = mode;
}

bool PlaceholderRecorderPane::QueryClose()
{
    // Notes the mode in force at the moment of the question: SetCloseMode(2) followed by
    // QueryClose() appends 2.
    closeModesAtQuery.push_back(closeMode_);
    return allowClose;
}

PlaceholderSimpleStatusView::PlaceholderSimpleStatusView(QWidget* parent)
    : PlaceholderPane(pane::SimpleStatusViewer, QStringLiteral("Simple Status Viewer"), parent)
{
}

PlaceholderPropertyList::PlaceholderPropertyList(QWidget* parent)
    : PlaceholderPane(pane::PropertyList, QStringLiteral("Property list"), parent)
{
}

ChannelRecord* PlaceholderPropertyList::GetRowRecord(int row) const
{
    // The sign is tested before the cast, since -1 as size_t would be a huge index.
    return row >= 0 && row < int(rows.size()) ? rows[std::size_t(row)] : nullptr;
}

PlaceholderMessageLog::PlaceholderMessageLog(QWidget* parent)
    : PlaceholderPane(pane::MessageLog, QStringLiteral("Message log"), parent),
      alertViewer(new PlaceholderPane(0, QString(), this))
{
    // As a child widget it would otherwise appear together with the log. It keeps its own message
    // list, so alerts sent to it are not counted among the log's.
    alertViewer->hide();
}

QString PlaceholderMessageLog::EventMessageText(int code) const
{
    return RecorderFrame().GetEventMessageText(code);
}

PlaceholderSpectrumAnalyzer::PlaceholderSpectrumAnalyzer(QWidget* parent)
    : PlaceholderPane(pane::SpectrumAnalyzer, QStringLiteral("Spectrum analyzer"), parent)
{
}

PlaceholderDeviceList::PlaceholderDeviceList(QWidget* parent)
    : PlaceholderPane(pane::DeviceList, QStringLiteral("Device list"), parent)
{
}

QWidget* StandInPaneFactory::CreatePane(int paneId, QWidget* parent)
{
    switch (paneId) {
    case pane::ZuRadavOrevize:
        return new PlaceholderRecorderPane(paneId, QStringLiteral("RF chart (live)"), parent);
    case pane::ReDodevEduvadad:
        return new PlaceholderRecorderPane(paneId, QStringLiteral("RF chart (files)"), parent);
    case pane::SimpleStatusViewer:
        return new PlaceholderSimpleStatusView(parent);
    case pane::DeviceList:
        return new PlaceholderDeviceList(parent);
    case pane::MessageLog:
        return new PlaceholderMessageLog(parent);
    case pane::PropertyList:
        return new PlaceholderPropertyList(parent);
    case pane::SpectrumAnalyzer:
        return new PlaceholderSpectrumAnalyzer(parent);
    default:
        return new PlaceholderPane(paneId, QString(), parent);
    }
}

QWidget* StandInPaneFactory::CreateStatusViewer(QWidget* parent)
{
    // The client view is made by the frame, as its child.
    auto* frame = qobject_cast<CMainFrame*>(parent ? parent->window() : nullptr);
    // The cast needs the top-level window above parent to be the main frame; under any other
    // window, or without a parent, the result is null.
    return frame ? new StatusViewerWindow(*frame, parent) : nullptr;
}

QWidget* StandInPaneFactory::CreateSettingChangeProgress(QWidget* parent)
{
    return new PlaceholderProgressWindow(parent);
}

PlaceholderProgressWindow::PlaceholderProgressWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("193"));
    hide();
}

PlaceholderProgressWindow::~PlaceholderProgressWindow()
{
    closeHandle();
}

platform::Result PlaceholderProgressWindow::onMessage(platform::Message& message)
{
    // Messages with another id, or without a progress payload, leave no report but are still
    // answered with 0.
    if (message.id == wmMultiChangeProgress())
        if (auto* p = message.payloadAs<MultiChangeProgress>())
            reports.push_back({p->percent, p->finished != 0, p->title, p->deviceName, p->item});
    return 0;
}
