/*
 * Edits the alert functions of several receivers or base units at once and sends the changes to
 * one device after the other. AddEntry takes a copy of each device's values, OnInitDialog sums
 * them up in the check boxes, and OnOK writes the operator's choices back into the copies and
 * marks those that differ. OnStep then works through the entries from m_current on, putting each
 * copy into the live record before its set request, while a separate progress window shows the
 * state and can send an abort message. The caller reads each outcome with GetResult afterwards.
 */
#include "proplist/SetTblAlertSetting.h"

#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "controls/MultiChangeProgress.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "platform/AnsiText.h"
#include "proplist/SetTblSettingChange.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace {

const QString kCaption = QStringLiteral("Alert function setting");
const QString kProgressTitle = QStringLiteral("Alert Setting Change");
// Index of the codec mode function among the eight. It is handled apart from the other seven
// because only some models have it.
constexpr int kCodecFunction = 7;
constexpr int kListRows = 13;
// Written in place of the eighth value for a receiver whose model has no codec mode.
constexpr std::uint8_t kNoCodecMode = 255;

// An entry goes from kSet through the set request and the status read to kNext, which either
// returns to kSet for another entry or moves on to kDone.
enum Step { kBegin = 100, kSet = 200, kSetSent = 210, kRead = 300, kReadSent = 310, kNext = 400, kDone = 500,
            kDone2 = 600, kEnd = 700 };

// The order is that of the bytes in alertFunctions, and kBoxY and kBoxIds are read with the same
// index. Reordering one table alone would tie a box to the wrong function.
const std::array<const char*, CSetTblAlertSetting::kFunctionCount> kBoxTexts{
    "RF low", "RF over", "QL low", "AF Peak", "Transmitter Battery low", "Encryption unmatch",
    "External word sync unlock", "Codec mode unmatch"};
const std::array<int, CSetTblAlertSetting::kFunctionCount> kBoxY{44, 74, 104, 134, 164, 194, 224, 254};

} // namespace

CSetTblAlertSetting::CSetTblAlertSetting(DeviceFrame& frame, QWidget* parent)
    : ReceiverStepDialog(frame, QRect(), parent),
      m_progress(std::make_unique<CSetTblSettingChange>(this))
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(kCaption);
    placeCentred(QSize(435, 385));
    m_listTitle = makeText(0, QStringLiteral("Selected Receiver list"), QRect(16, 21, 200, 16));
    makeText(0, QStringLiteral("Alert function"), QRect(230, 21, 180, 16));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1544"));
    m_list->setGeometry(16, 44, 200, 232);
    m_list->setColumnCount(1);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setSectionsClickable(false);
    m_list->setColumnWidth(0, 200);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int i = 0; i < kFunctionCount; ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(kBoxTexts[std::size_t(i)]), this);
        box->setObjectName(QString::number(kBoxIds[std::size_t(i)]));
        box->setGeometry(230, kBoxY[std::size_t(i)], 180, 23);
        box->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
        m_boxes[std::size_t(i)] = box;
    }
    m_ok = makeButton(1, QStringLiteral("OK"), QRect(114, 305, 100, 26));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    makeButton(2, QStringLiteral("Cancel"), QRect(220, 305, 100, 26));
}

CSetTblAlertSetting::~CSetTblAlertSetting()
{
    // The engine is stopped first, while the handle still exists.
    m_engine->Stop();
    closeHandle();
}

// Gives the base unit registered under the receiver's address, or null for other models, for an
// unknown unit or without a data manager. The other methods take null to mean that the device is
// handled as a receiver.
BaseUnitRecord* CSetTblAlertSetting::baseUnitOf(const ReceiverRecord& receiver) const
{
    CDataManager* data = m_frame.GetDataManager();
    return data && receiver.modelCode == kModelDezH07CK ? data->Devices().FindBaseUnit(receiver.address) : nullptr;
}

bool CSetTblAlertSetting::hasCodecMode(const ReceiverRecord& receiver) const
{
    return receiver.modelCode == kModelDezM08CK || receiver.modelCode == kModelDezH07CK;
}

void CSetTblAlertSetting::AddEntry(const ReceiverRecord& receiver, int key)
{
    // One entry per address: a second channel of the same receiver is dropped together with its
    // key. GetResult makes up for this by searching by address as well.
    for (const AlertSettingEntry& e : m_entries)
        if (e.receiver.address == receiver.address)
            return;
    AlertSettingEntry entry;
    entry.key = key;
    entry.receiver = receiver;
    const std::uint8_t* bytes = receiver.receiverBlock.alertFunctions;
    if (receiver.modelCode == kModelDezH07CK) {
        // A single base unit entry is enough to switch the titles of the whole dialog.
        m_baseUnitMode = true;
        if (const BaseUnitRecord* bu = baseUnitOf(receiver)) {
            if (std::find(m_baseUnits.begin(), m_baseUnits.end(), bu->address) != m_baseUnits.end())
                return;
            m_baseUnits.push_back(bu->address);
            // The base unit's own values replace those of the receiver record. If the unit is not
            // found, the receiver's bytes are used.
            bytes = bu->baseUnitBlock.alertFunctions;
        }
    }
    // The eight functions and the twelve bytes after them, in both records.
    std::memcpy(entry.values.data(), bytes, entry.values.size());
    m_entries.push_back(entry);
}

std::uint8_t CSetTblAlertSetting::GetResult(int key, std::uint32_t address) const
{
    CDataManager* data = m_frame.GetDataManager();
    const AlertSettingEntry* found = nullptr;
    // For a registered base unit the address alone decides and the key is ignored.
    if (data && data->Devices().IsBaseUnitRegistered(address)) {
        for (const AlertSettingEntry& e : m_entries) {
            const BaseUnitRecord* bu = data->Devices().FindBaseUnit(e.receiver.address);
            if (bu && bu->address == address) {
                found = &e;
                break;
            }
        }
    } else {
        for (const AlertSettingEntry& e : m_entries)
            if (e.key == key) {
                found = &e;
                break;
            }
        // The key may belong to a channel that AddEntry dropped. If keys 4 and 5 share one
        // address, only 4 is stored, and asking for 5 finds the entry here.
        if (!found)
            for (const AlertSettingEntry& e : m_entries)
                if (e.receiver.address == address) {
                    found = &e;
                    break;
                }
    }
    if (!found)
        return 0;
    // An entry that needed no change counts as a success, whatever the run stored in its result.
    // An unknown device gives 0.
    return found->changed ? found->result : 1;
}

void CSetTblAlertSetting::showEvent(QShowEvent* event)
{
    ReceiverStepDialog::showEvent(event);
    // A show that comes from the window system, such as restoring a minimised window, must not
    // rebuild the list and overwrite the boxes the operator has already set. The same goes for a
    // show on which ComingBack holds.
    if (!event->spontaneous() && !ComingBack())
        OnInitDialog();
}

void CSetTblAlertSetting::OnInitDialog()
{
    StartRun();
    setWindowTitle(m_baseUnitMode ? QStringLiteral("ZQ Alert function setting") : kCaption);
    m_listTitle->setText(m_baseUnitMode ? QStringLiteral("Selected Portable base unit list")
                                        : QStringLiteral("Selected Receiver list"));
    m_list->setHeaderLabels({m_baseUnitMode ? QStringLiteral("ZQ Name") : QStringLiteral("Receiver Name")});
    m_list->clear();
    // Counts, for each function, the devices that have it switched on; the box states are derived
    // from these counts.
    std::array<int, kFunctionCount> on{};
    int rows = 0;
    int codecRows = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const AlertSettingEntry& e = m_entries[i];
        if (i > 0 && e.receiver.address == previous)
            continue;
        previous = e.receiver.address;
        QString name = platform::ansiFieldToString(e.receiver.receiverBlock.name);
        if (m_baseUnitMode && e.receiver.modelCode == kModelDezH07CK)
            if (const BaseUnitRecord* bu = baseUnitOf(e.receiver))
                name = platform::ansiFieldToString(bu->baseUnitBlock.name);
        if (name.isEmpty())
            name = QStringLiteral("<") + IpAddressEdit::toDotted(e.receiver.address) + QStringLiteral(">");
        new QTreeWidgetItem(m_list, QStringList{name});
        ++rows;
        for (int f = 0; f < kCodecFunction; ++f)
            on[std::size_t(f)] += e.values[std::size_t(f)] == 1 ? 1 : 0;
        // Only devices with a codec mode are counted for that function, so the others cannot make
        // its box look mixed.
        if (hasCodecMode(e.receiver)) {
            ++codecRows;
            on[kCodecFunction] += e.values[kCodecFunction] == 1 ? 1 : 0;
        }
    }
    // Empty rows fill the list up to 13, so that the striped background covers it even with few
    // devices.
    while (m_list->topLevelItemCount() < kListRows)
        new QTreeWidgetItem(m_list, QStringList{QString()});
    for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = m_list->topLevelItem(r);
        item->setForeground(0, QColor(215, 215, 215));
        item->setBackground(0, r % 2 == 0 ? QColor(48, 48, 48) : QColor(59, 59, 59));
    }
    m_boxes[kCodecFunction]->setVisible(codecRows > 0);
    for (int f = 0; f < kFunctionCount; ++f) {
        QCheckBox* box = m_boxes[std::size_t(f)];
        // With three receivers, one of them with a codec mode, a function that is on in two gives
        // 2 of 3 and a mixed box. Codec mode on in that one receiver gives 1 of 1 and a checked
        // box.
        const int all = f == kCodecFunction ? codecRows : rows;
        const int count = on[std::size_t(f)];
        box->setTristate(false);
        // Zero is tested first, so a codec box without any codec devices ends up unchecked rather
        // than checked by 0 equal to 0.
        if (count == 0) {
            box->setCheckState(Qt::Unchecked);
        } else if (count == all) {
            box->setCheckState(Qt::Checked);
        } else {
            // Mixed means that each device keeps its own value. Qt's three-state box cycles
            // through all three states, so the operator can click back to mixed.
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
        }
    }
    // The progress window gets this dialog's handle for its messages; onMessage picks out the
    // abort.
    m_progress->SetNotifyWindow(handle());
    m_progress->SetShowAbort(true);
}

void CSetTblAlertSetting::OnOK()
{
    m_button2->setEnabled(false);
    m_ok->setEnabled(false);
    for (AlertSettingEntry& e : m_entries) {
        for (int f = 0; f < kFunctionCount; ++f) {
            const Qt::CheckState state = m_boxes[std::size_t(f)]->checkState();
            // A hidden codec box, or a device without a codec mode, has no say.
            if (state == Qt::PartiallyChecked || (f == kCodecFunction && !hasCodecMode(e.receiver)))
                continue;
            const std::uint8_t value = state == Qt::Checked ? 1 : 0;
            // Only a real difference marks the entry. A device with value 1 under a checked box
            // stays unmarked, while one with 0 takes the 1 and is marked.
            if (e.values[std::size_t(f)] != value) {
                e.values[std::size_t(f)] = value;
                e.changed = 1;
            }
        }
    }
    m_current = 0;
    m_processed = 0;
    m_aborted = false;
    // No device has been finished yet in this run, so the comparison with the last address starts
    // from 0.
    m_lastAddress = 0;
    if (m_entries.empty()) {
        Finish(1);
        return;
    }
    // The first step is armed before the progress window runs, so it is already due should Run
    // hold on to control.
    Arm(kBegin, 1);
    m_progress->Run();
}

void CSetTblAlertSetting::OnButton2()
{
    Finish(2);
}

platform::Result CSetTblAlertSetting::onMessage(platform::Message& message)
{
    // The message number is assigned at run time from the registered name, so it is looked up here
    // instead of being a case constant.
    if (message.id != platform::registerMessage(kMultiChangeAbortName))
        return MessageTarget::onMessage(message);
    // Set before the message box appears: OnStep returns at once when it sees the flag, so no
    // further step is carried out while the box is open.
    m_aborted = true;
    m_engine->Stop();
    // The entry being worked on and every later one count as applied.
    for (std::size_t i = m_current; i < m_entries.size(); ++i)
        m_entries[i].result = 1;
    MessageAside(QStringLiteral("      Aborted.      "), QStringLiteral("Alert function"), MsgIconError,
                 MsgButtonsOk);
    Finish(2);
    return 0;
}

bool CSetTblAlertSetting::disconnected() const
{
    // Offline there is no connection to lose, and the steps go on to change the records alone.
    if (!m_frame.IsOnline())
        return false;
    const ReceiverRecord& rx = m_entries[m_current].receiver;
    if (const BaseUnitRecord* bu = baseUnitOf(rx))
        return m_frame.IsZqDisconnected(bu->address);
    return m_frame.IsReceiverDisconnected(rx.address);
}

QString CSetTblAlertSetting::deviceName() const
{
    const ReceiverRecord& rx = m_entries[m_current].receiver;
    QString name;
    // The name comes from the live record, not from the copy made in AddEntry. If the record is
    // gone or the name is empty, the address in angle brackets stands in.
    if (const BaseUnitRecord* bu = baseUnitOf(rx))
        name = platform::ansiFieldToString(bu->baseUnitBlock.name);
    else if (const ReceiverRecord* live = m_frame.GetDataManager()->Devices().FindReceiver(rx.address))
        name = platform::ansiFieldToString(live->receiverBlock.name);
    if (name.isEmpty())
        name = QStringLiteral("<") + IpAddressEdit::toDotted(rx.address) + QStringLiteral(">");
    // Qt reads a single ampersand in label text as a shortcut mark, so A&B is passed on as A&&B.
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void CSetTblAlertSetting::sendProgress(int percent, bool finished)
{
    m_progress->SendProgress(percent, finished, kProgressTitle, deviceName());
}

// Puts the entry's values into the live record. A base unit takes all eight; a receiver takes the
// first seven, and its eighth depends on the model.
void CSetTblAlertSetting::writeRecord(const AlertSettingEntry& entry)
{
    if (BaseUnitRecord* bu = baseUnitOf(entry.receiver)) {
        std::copy_n(entry.values.begin(), kFunctionCount, bu->baseUnitBlock.alertFunctions);
        return;
    }
    ReceiverRecord* rx = m_frame.GetDataManager()->Devices().FindReceiver(entry.receiver.address);
    if (!rx)
        return;
    std::copy_n(entry.values.begin(), kCodecFunction, rx->receiverBlock.alertFunctions);
    rx->receiverBlock.alertFunctions[kCodecFunction] =
        rx->modelCode == kModelDezM08CK ? entry.values[kCodecFunction] : kNoCodecMode;
}

void CSetTblAlertSetting::finishEntry()
{
    AlertSettingEntry& e = m_entries[m_current];
    m_lastAddress = e.receiver.address;
    ++m_processed;
    // Offline no request was sent that could have failed, so the entry counts as a success.
    if (!m_frame.IsOnline())
        m_success = true;
    e.result = m_success ? 1 : 0;
    m_previousSuccess = m_success;
    // Unchanged entries are passed over here. Only the first entry is visited regardless, because
    // the run begins at index 0.
    std::size_t next = m_current + 1;
    while (next < m_entries.size() && !m_entries[next].changed)
        ++next;
    if (next >= m_entries.size()) {
        Arm(kDone, kPollMs);
        return;
    }
    // This goes out before m_current moves, so it still names the device just finished; kSet then
    // sends the same percentage with the new name. After one of four entries it is 25. Entries
    // passed over are not counted, so the bar can jump to 100 at kDone.
    sendProgress(int(float(m_processed) / float(m_entries.size()) * 100.0f), false);
    m_current = next;
    Arm(kSet, kPollMs);
}

void CSetTblAlertSetting::OnStep(int step)
{
    if (Finished() || m_aborted || m_entries.empty())
        return;
    AlertSettingEntry& e = m_entries[m_current];
    BaseUnitRecord* bu = baseUnitOf(e.receiver);
    const bool lost = disconnected();
    switch (step) {
    case kBegin:
        m_success = m_previousSuccess = false;
        // If the first device is already out of reach, the set step is skipped and finishEntry
        // records a failure.
        Arm(lost ? kNext : kSet, kPollMs);
        return;
    case kSet:
        sendProgress(int(float(m_processed) / float(m_entries.size()) * 100.0f), false);
        m_success = false;
        if (!e.changed || e.receiver.address == m_lastAddress) {
            e.result = m_previousSuccess ? 1 : 0;
            Arm(kNext, kPollMs);
            return;
        }
        // The set request names only the command and the device, so the record must hold the new
        // values before it is sent.
        writeRecord(e);
        if (!m_frame.IsOnline() || lost) {
            Arm(kNext, kPollMs);
            return;
        }
        if (bu) {
            // A base unit is addressed through its own socket, and the engine is called directly.
            // Send is not told the following step, so it is armed here, whereas SendRequest takes
            // it as an argument.
            CMMSocket* socket = m_frame.GetSocketManager()->FindZqSocket(bu->address);
            m_engine->Send(socket ? socket->handle() : platform::kNoHandle, bu->address, kKindBaseUnit, 0, true,
                           cmd::zq::AlertFunctions);
            Arm(kSetSent, kPollMs);
        } else {
            SendRequest(e.receiver.address, 0, true, cmd::AlertFunctions, kSetSent);
        }
        return;
    case kSetSent:
    case kReadSent:
        // The connection is tested before the reply, so that a lost device is not waited for. A
        // loss during the status read also makes the entry fail, although a bad reply to that read
        // does not.
        if (lost) {
            m_success = false;
            Arm(kNext, kPollMs);
            return;
        }
        if (StillWaiting(step))
            return;
        // The entry's success is its own set request's; the status read only refreshes the record.
        if (step == kSetSent) {
            m_success = ReplyOk();
            Arm(kRead, kPollMs);
        } else {
            Arm(kNext, kPollMs);
        }
        return;
    case kRead:
        if (lost) {
            m_success = false;
            Arm(kNext, kPollMs);
        } else if (bu) {
            CMMSocket* socket = m_frame.GetSocketManager()->FindZqSocket(bu->address);
            m_engine->Send(socket ? socket->handle() : platform::kNoHandle, bu->address, kKindBaseUnit, 0, false,
                           cmd::Status);
            Arm(kReadSent, kPollMs);
        } else {
            SendRequest(e.receiver.address, 0, false, cmd::Status, kReadSent);
        }
        return;
    case kNext:
        finishEntry();
        return;
    // The end takes three steps: the bar first shows 100 as unfinished, kDone2 only adds another
    // interval, and kEnd reports finished before this dialog closes with 1.
    case kDone:
        sendProgress(100, false);
        m_processed = 0;
        Arm(kDone2, kPollMs);
        return;
    case kDone2:
        Arm(kEnd, kPollMs);
        return;
    case kEnd:
        sendProgress(100, true);
        Finish(1);
        return;
    default: return;
    }
}
