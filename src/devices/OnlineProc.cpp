/*
 * Shows the switch to online while a chain of device checks runs, and closes with the code that
 * chain hands back. The chain reports through two callbacks wired in the constructor: one at a
 * device's start renews text and bar, one at the end fills the bar and finishes the dialog. Begin
 * starts the chain, and RunOnlineProc wraps the modal run in its flag.
 */
#include "devices/OnlineProc.h"

#include "devices/DeviceFrame.h"
#include "devices/ProcedureFlags.h"
#include "model/AddressTables.h"
#include "model/DeviceCodes.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {
const QString kChanging = QStringLiteral("Now changing to Online mode from Offline mode...");
} // namespace

// The end callback uses m_bar, which is created only in the body below, so the chain may start
// only after construction, in Begin.
COnlineProc::COnlineProc(DeviceFrame& frame, QWidget* parent)
    : DeviceProcessDialog(QStringLiteral("Connect"), parent),
      m_chain(frame, CheckVariant{}, [this](int code) {
          m_bar->setValue(m_bar->maximum());
          Finish(code);
      })
{
    setObjectName(QString::number(kTemplateId));
    m_text = makeText(kTextId, QRect(22, 18, 340, 36));
    // Below the text, where the search has its bar.
    m_bar = makeProgressBar(kProgressId, QRect(20, 54, 333, 7));
    m_complete = new QPushButton(QStringLiteral("COMPLETE"), this);
    m_complete->setObjectName(QStringLiteral("1"));
    m_ng = new QPushButton(QStringLiteral("NG"), this);
    m_ng->setObjectName(QStringLiteral("2"));
    for (QPushButton* b : {m_complete, m_ng}) {
        b->setEnabled(false);
        b->hide();
    }
    // The second line names the device being checked.
    m_chain.SetDeviceStarted([this, &frame](std::uint8_t kind, std::uint32_t address, int index, int count) {
        m_text->setText(kChanging + QLatin1Char('\n')
                        + DeviceCheckMachine::CheckingText(*frame.GetDataManager(), kind, address, index, count)
                        + QStringLiteral(".."));
        showDevice(kind, index);
    });
}

void COnlineProc::showDevice(std::uint8_t kind, int index)
{
    // Base units, receivers, remote units: the devices of the kinds before
    // count as checked. A base unit's slot receiver registered on the way
    // counts from then on.
    const int before = kind == kKindBaseUnit ? 0
                       : kind == kKindReceiver ? g_baseUnitCount
                                               : g_baseUnitCount + g_receiverCount;
    // The range is set again for each device because the counts can grow during the run. With 2
    // base units, 3 receivers and 1 remote unit, the receiver at index 1 gives 2 + 1 = 3 of 6.
    m_bar->setRange(0, g_baseUnitCount + g_receiverCount + g_remoteUnitCount);
    m_bar->setValue(before + index);
}

QString COnlineProc::text() const
{
    return m_text->text();
}

void COnlineProc::Begin()
{
    m_bar->setRange(0, g_baseUnitCount + g_receiverCount + g_remoteUnitCount);
    m_bar->setValue(0);
    if (!m_chain.Start()) {
        m_text->setText(QStringLiteral("There is no device to connect!!"));
        Finish(DeviceCheckMachine::kIdOk);
        return;
    }
    // The chain may have named its first device already during Start; that text must stay.
    if (m_text->text().isEmpty())
        m_text->setText(kChanging + QStringLiteral("\nWait a moment.."));
}

int RunOnlineProc(DeviceFrame& frame, QWidget* parent)
{
    COnlineProc dialog(frame, parent);
    g_onlineProcRunning = 1;
    const int result = dialog.Run();
    g_onlineProcRunning = 0;
    return result;
}
