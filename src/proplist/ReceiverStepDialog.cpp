/*
 * Runs a request-and-reply sequence with one receiver behind a modal dialog. A step sends a
 * request through the receiver's socket and arms a wait step, which calls StillWaiting until the
 * engine no longer reports the reply as pending; the derived dialog then picks the next step.
 * Finish stops the engine before it closes the dialog, and a close asked for by the window is
 * ignored until the run has finished.
 */
#include "proplist/ReceiverStepDialog.h"

#include "controls/DarkTheme.h"
#include "devices/DeviceFrame.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "platform/DialogFrame.h"
#include "platform/ScreenFit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>


namespace {
const QString kTextStyle = QStringLiteral("color: rgb(215,215,215); background: transparent;");
} // namespace

bool IsTransmitterLinkUp(const ChannelRecord& channel)
{
    // The mask drops the high four bits: a status0 of 0x30 still counts as up, 0x31 does not.
    const TransmitterStatusBlock& t = channel.transmitterStatus;
    return t.rfRemoteState == 1 && (t.status0 & 0x0F) == 0;
}

ReceiverStepDialog::ReceiverStepDialog(DeviceFrame& frame, QRect panel, QWidget* parent)
    : SequenceDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_frame(frame), m_panel(panel)
{
    StartRun();
    setModal(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, theme::kText);
    setPalette(p);
}

void ReceiverStepDialog::SendRequest(std::uint32_t address, std::uint8_t channel, bool isSet, std::uint8_t command,
                                     int waitStep)
{
    // Without a socket for the address the request still goes to the engine, with kNoHandle as its
    // target, and the wait step is armed all the same, so the sequence goes on.
    CMMSocket* socket = m_frame.GetSocketManager() ? m_frame.GetSocketManager()->FindReceiverSocket(address) : nullptr;
    m_engine->Send(socket ? socket->handle() : platform::kNoHandle, address, kKindReceiver, channel, isSet, command);
    Arm(waitStep, kPollMs);
}

void ReceiverStepDialog::SendRequest(const DeviceRequest& request, int waitStep)
{
    CMMSocket* socket =
        m_frame.GetSocketManager() ? m_frame.GetSocketManager()->FindReceiverSocket(request.address) : nullptr;
    m_engine->Send(socket ? socket->handle() : platform::kNoHandle, request);
    Arm(waitStep, kPollMs);
}

bool ReceiverStepDialog::StillWaiting(int step)
{
    if (m_engine->Poll() != DeviceStepEngine::Reply::Pending)
        return false;
    // The step is armed again before true is returned, so the caller only has to leave and let the
    // step run once more.
    Arm(step, kPollMs);
    return true;
}

void ReceiverStepDialog::StartRun()
{
    if (m_engine)
        m_engine->Stop();
    m_engine = std::make_unique<DeviceStepEngine>([this](int step) { OnStep(step); });
    // A new engine does not know the timer service set earlier, so it is handed over again. In the
    // constructor's first run there is none yet.
    if (m_timers)
        m_engine->setTimerService(*m_timers);
    ClearFinished();
}

void ReceiverStepDialog::SetTimerService(platform::TimerService& service)
{
    m_timers = &service;
    m_engine->setTimerService(service);
}

void ReceiverStepDialog::Finish(int code)
{
    m_engine->Stop();
    done(code);
}

QLabel* ReceiverStepDialog::makeText(int id, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::number(id));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(kTextStyle);
    return label;
}

QPushButton* ReceiverStepDialog::makeButton(int id, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    button->setGeometry(geometry);
    // Qt makes push buttons in a dialog auto-default, which would let Enter press them.
    button->setAutoDefault(false);
    // Only button 2 is connected here; a derived dialog connects its others itself. The pointer
    // lets keyPressEvent check whether Escape may act.
    if (id == 2) {
        m_button2 = button;
        connect(button, &QPushButton::clicked, this, [this] { OnButton2(); });
    }
    return button;
}

void ReceiverStepDialog::placeCentred(QSize windowSize)
{
    setFixedSize(platform::dialogClientSize(windowSize));
    recentre();
}

void ReceiverStepDialog::recentre()
{
    const QSize size = this->size();
    const QRect area = parentWidget() ? parentWidget()->window()->geometry()
                                      : (QGuiApplication::primaryScreen()
                                             ? QGuiApplication::primaryScreen()->availableGeometry()
                                             : QRect(QPoint(0, 0), size));
    // An area centred at (960, 540) and a size of 400 by 200 give the corner (760, 440) before the
    // fit to the screen.
    move(platform::fitOnScreen(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size)).topLeft());
}

void ReceiverStepDialog::keyPressEvent(QKeyEvent* event)
{
    // Every key is accepted and QDialog's handler is not called, so neither Enter nor Escape can
    // end the run on its own.
    event->accept();
    if (event->key() == Qt::Key_Escape && m_button2 && m_button2->isVisible() && m_button2->isEnabled())
        OnButton2();
}

void ReceiverStepDialog::closeEvent(QCloseEvent* event)
{
    if (Finished())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void ReceiverStepDialog::paintEvent(QPaintEvent*)
{
    PaintDialogPanel(*this, m_panel);
}

void PaintDialogPanel(QWidget& dialog, const QRect& panel)
{
    QPainter p(&dialog);
    if (panel.isNull()) {
        theme::drawDialogFace(p, dialog.rect());
        return;
    }
    theme::fillDialogClient(p, dialog.rect());
    p.fillRect(panel, theme::kBackground);
    // 3-D frame: light top and left, dark bottom and right.
    const QRect r = panel;
    theme::drawFrame3d(p, r);
}
