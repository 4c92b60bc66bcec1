/*
 * Shows one device, a receiver, a remote unit or a base unit with three slots, and applies edits
 * to its address, model and slots. The constructor settles the kind from the registered devices
 * and builds one of two layouts by region; the slot rows are filled shortly after the dialog is
 * shown. accept runs apply, which finds what changed, validates the entries and only then alters
 * tables and records, telling the other windows as it goes. Records hold addresses in network
 * order and the fields in host order, hence the htonl and ntohl at each crossing. Online the
 * fields are disabled and OK just closes the dialog.
 */
#include "devices/DeviceInformation.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "devices/AddressValidation.h"
#include "devices/DeviceDialogWidgets.h"
#include "devices/DeviceAdd.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/ProcedureFlags.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <arpa/inet.h>

#include <algorithm>

namespace {

using namespace devdlg;

const QString kCaption = QStringLiteral("Device information");
const QString kSlotModel = QStringLiteral("DEZ-H07CK");
const QColor kGrey{128, 128, 128};

// The model code travels as item data, which is what apply reads back. A selected code that is not
// in the list falls back to the first entry.
void fillReceiverModels(QComboBox* combo, bool withPortable, std::uint8_t selected)
{
    for (const ModelTableEntry& m : g_receiverModels)
        if (m.available && (withPortable || !m.portable))
            combo->addItem(m.modelName, int(m.modelCode));
    const int at = combo->findData(int(selected));
    combo->setCurrentIndex(at >= 0 ? at : 0);
}

// A unit's new address: its table entry (kept sorted), its record and,
// offline, its socket window; the device list hears `listChanged`.
template <class Record>
bool moveUnitAddress(DeviceFrame& frame, std::uint32_t* table, int count, Record* record, CMMSocket* socket,
                     platform::MessageId listChanged, std::uint32_t from, std::uint32_t to)
{
    std::uint32_t* end = table + count;
    std::uint32_t* at = std::find(table, end, from);
    // An address missing from the table changes nothing, and the device list is not told.
    if (at == end)
        return false;
    *at = to;
    if (record)
        record->address = to;
    // The socket window follows only offline and while no device procedure runs.
    if (socket && !frame.IsOnline() && !g_deviceProcessRunning) {
        socket->Readdress(to);
    }
    // Overwriting an entry in place can leave it out of order, so the table is sorted again before
    // the device list hears of the change. The message owns the from and to pair.
    SortIpAddresses(table, count);
    platform::sendMessage(frame.GetDeviceListWnd(),
                          platform::Message(listChanged, 2, 0, std::make_unique<AddressChange>(from, to)));
    return true;
}

} // namespace

// The address comes in host order and is kept in network order, ready for comparison with the
// records.
CDeviceInformation::CDeviceInformation(DeviceFrame& frame, std::uint32_t hostAddress, QWidget* parent)
    : QDialog(parent), m_frame(frame), m_regionOne(g_location == 1), m_opening(htonl(hostAddress))
{
    setObjectName(QString::number(kResourceId));
    setWindowTitle(kCaption);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    connect(m_ok, &QPushButton::clicked, this, &CDeviceInformation::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDeviceInformation::reject);
    CDataManager& d = *frame.GetDataManager();
    if (m_regionOne) {
        // Taking the address from the record makes the registration test, the later lookups and
        // the comparisons all work on the unit's own address.
        if (const BaseUnitRecord* unit = d.Devices().FindBaseUnit(m_opening))
            m_opening = unit->address;
        // An address that is neither a base unit nor a remote unit counts as a receiver here; in
        // the other regions the fallback is the remote unit.
        m_kind = d.Devices().IsBaseUnitRegistered(m_opening) ? kKindBaseUnit
                 : d.Devices().FindRemoteUnit(m_opening)     ? kKindRemoteUnit
                                                   : kKindReceiver;
        createRegionOne();
    } else {
        m_kind = d.Devices().FindReceiver(m_opening) ? kKindReceiver : kKindRemoteUnit;
        createOtherRegions();
    }
}

// Each layout creates only its own widgets, so code shared by both regions must go through this
// method and modelCombo instead of naming a member.
IpAddressEdit* CDeviceInformation::addressField() const
{
    return m_regionOne ? m_addresses[0] : m_address;
}

// In the other regions this is the receiver list even for a remote unit. That does no harm in
// apply, which compares the model only for receivers.
QComboBox* CDeviceInformation::modelCombo() const
{
    return m_regionOne ? m_models[0] : m_receiverModels;
}

// Row 0 is the device itself and rows 1 to 3 are the slots, so slot k uses index k + 1 in the
// model, label and address arrays but index k among the boxes.
void CDeviceInformation::createRegionOne()
{
    CDataManager& d = *m_frame.GetDataManager();
    const bool online = m_frame.IsOnline();
    m_kindLabels[0] = makeLabel(this, 1949, QStringLiteral("Type"), QRect(22, 27, 35, 20));
    m_kindLabels[1] = makeLabel(this, 1951, QStringLiteral("Device type"), QRect(45, 88, 80, 20));
    m_kindCombo = makeCombo(this, 1950, QRect(60, 23, 150, 26));
    static const int kModelIds[4] = {1952, 1956, 1960, 1964};
    static const int kLabelIds[4] = {1953, 1957, 1961, 1965};
    static const int kAddressIds[4] = {1954, 1958, 1962, 1967};
    static const int kBoxIds[3] = {1955, 1959, 1963};
    // Rows are 30 pixels apart: row 2 has its list at 84 + 60 = 144, level with the box of slot 1
    // at 114 + 30 = 144.
    for (int r = 0; r < 4; ++r) {
        m_models[std::size_t(r)] = makeCombo(this, kModelIds[r], QRect(130, 84 + 30 * r, 150, 26));
        m_addressLabels[std::size_t(r)] =
            makeLabel(this, kLabelIds[r], QStringLiteral("IP Address"), QRect(300, 88 + 30 * r, 60, 20));
        m_addresses[std::size_t(r)] = new IpAddressEdit(this, kAddressIds[r]);
        m_addresses[std::size_t(r)]->setGeometry(370, r == 0 ? 83 : 84 + 30 * r, 185, 26);
    }
    for (int k = 0; k < 3; ++k) {
        auto* box = new QCheckBox(QStringLiteral("Device%1 type").arg(k + 1), this);
        box->setObjectName(QString::number(kBoxIds[k]));
        box->setGeometry(22, 114 + 30 * k, 100, 20);
        box->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
        // clicked fires for the user's action and not for setChecked, so fillSlots can tick a box
        // without onSlotClicked wiping the address it is about to show.
        connect(box, &QCheckBox::clicked, this, [this, k] { onSlotClicked(k); });
        m_slotBoxes[std::size_t(k)] = box;
        // The slot rows stay hidden unless fillSlots finds a base unit record.
        for (QWidget* w : std::initializer_list<QWidget*>{box, m_models[std::size_t(k) + 1],
                                                          m_addressLabels[std::size_t(k) + 1],
                                                          m_addresses[std::size_t(k) + 1]})
            w->hide();
    }
    // The base unit kind is listed only while the first base unit model is available.
    for (const DeviceKindCaption& k : g_deviceKindCaptions)
        if (k.kind != kKindBaseUnit || g_baseUnitModels[0].available)
            m_kindCombo->addItem(QString::fromLatin1(k.caption), k.kind);
    // findData returns -1 for a kind that was not listed; the first entry is selected then.
    m_kindCombo->setCurrentIndex(std::max(0, m_kindCombo->findData(m_kind)));
    // The kind is shown but cannot be changed in this dialog.
    m_kindCombo->setEnabled(false);
    switch (m_kind) {
    case kKindReceiver: {
        const ReceiverRecord* r = d.Devices().FindReceiver(m_opening);
        fillReceiverModels(m_models[0], false, r ? r->modelCode : 0);
        break;
    }
    // Added without item data, so apply reads model code 0 from it; the code is compared only for
    // a receiver.
    case kKindRemoteUnit: m_models[0]->addItem(QStringLiteral("ZAV-51")); break;
    default: m_models[0]->addItem(g_baseUnitModels[0].modelName, int(g_baseUnitModels[0].modelCode)); break;
    }
    m_addresses[0]->SetAddress(0);
    m_addresses[0]->SetAddress(ntohl(m_opening));
    m_addresses[0]->setEnabled(!online);
    m_models[0]->setEnabled(!online);
    if (online)
        for (QLabel* l : {m_kindLabels[0], m_kindLabels[1], m_addressLabels[0]})
            setLabelColour(l, kGrey);
    // The last slot row ends at 84 + 90 + 26 = 200, so a base unit gets height 298 and its buttons
    // at 298 - 65 = 233. The other kinds need row 0 alone, and their buttons sit at 203 - 65 =
    // 138.
    const int height = m_kind == kKindBaseUnit ? 298 : 203;
    setFixedSize(580, height);
    m_ok->setGeometry(355, height - 65, 100, 26);
    m_cancel->setGeometry(459, height - 65, 100, 26);
    m_addresses[0]->SetFieldFocus(0);
}

void CDeviceInformation::createOtherRegions()
{
    CDataManager& d = *m_frame.GetDataManager();
    const bool online = m_frame.IsOnline();
    setFixedSize(300, 214);
    makeLabel(this, 0, QStringLiteral("IP Address"), QRect(22, 28, 60, 20));
    m_address = new IpAddressEdit(this, 1205);
    m_address->setGeometry(88, 21, 185, 26);
    m_address->SetAddress(ntohl(m_opening));
    m_radioReceiver = new QRadioButton(QStringLiteral("Receiver"), this);
    m_radioReceiver->setObjectName(QStringLiteral("1217"));
    m_radioReceiver->setGeometry(36, 61, 80, 20);
    m_radioZav = new QRadioButton(QStringLiteral("ZAV"), this);
    m_radioZav->setObjectName(QStringLiteral("1011"));
    m_radioZav->setGeometry(36, 91, 70, 20);
    // The radio buttons only display the kind and stay disabled offline too.
    for (QRadioButton* r : {m_radioReceiver, m_radioZav}) {
        r->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
        r->setEnabled(false);
    }
    (m_kind == kKindReceiver ? m_radioReceiver : m_radioZav)->setChecked(true);
    m_receiverModels = makeCombo(this, 1208, QRect(122, 59, 150, 26));
    m_zavModels = makeCombo(this, 1212, QRect(122, 89, 150, 26));
    const ReceiverRecord* r = d.Devices().FindReceiver(m_opening);
    // This layout lists portable models as well, unlike the one for region one.
    fillReceiverModels(m_receiverModels, true, r ? r->modelCode : 0);
    m_zavModels->addItem(QStringLiteral("ZAV-51"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_address, m_receiverModels, m_zavModels})
        w->setEnabled(!online);
    m_ok->setGeometry(43, 139, 100, 26);
    m_cancel->setGeometry(149, 139, 100, 26);
}

void CDeviceInformation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag keeps a second show from refilling the rows over the user's edits. With the dialog
    // as context, the timer call is dropped if the dialog is destroyed first.
    if (m_regionOne && !m_slotsFilled)
        QTimer::singleShot(1, this, [this] { fillSlots(); });
    if (parentWidget())
        parentWidget()->window()->update();
}

void CDeviceInformation::fillSlots()
{
    // Set before the lookup, so a receiver or remote unit, which has no slots to fill, also counts
    // as done.
    m_slotsFilled = true;
    const BaseUnitRecord* unit = m_frame.GetDataManager()->Devices().FindBaseUnit(m_opening);
    if (!unit)
        return;
    const BaseUnitRecord copy = *unit;
    const bool online = m_frame.IsOnline();
    for (int k = 0; k < 3; ++k) {
        const std::size_t row = std::size_t(k) + 1;
        for (QWidget* w : std::initializer_list<QWidget*>{m_slotBoxes[std::size_t(k)], m_models[row],
                                                          m_addressLabels[row], m_addresses[row]})
            w->show();
        const bool used = copy.slotUsed[k] != 0;
        m_slotBoxes[std::size_t(k)]->setChecked(used);
        m_models[row]->clear();
        if (used) {
            m_models[row]->addItem(kSlotModel, int(kModelDezH07CK));
            m_models[row]->setCurrentIndex(0);
            m_addresses[row]->SetAddress(ntohl(copy.slotAddresses[k]));
        } else {
            m_addresses[row]->ClearAddress();
        }
        // A slot in use shows its address online but greyed out; offline an empty slot leaves only
        // its box enabled, so ticking it is the way to open the row.
        m_models[row]->setEnabled(used && !online);
        m_addresses[row]->setEnabled(used && !online);
        m_slotBoxes[std::size_t(k)]->setEnabled(!online);
        setSlotLabel(k);
    }
}

// Reads the box, so it must run after the box has its new state.
void CDeviceInformation::setSlotLabel(int slot)
{
    const bool on = m_slotBoxes[std::size_t(slot)]->isChecked() && !m_frame.IsOnline();
    setLabelColour(m_addressLabels[std::size_t(slot) + 1], on ? theme::kText : kGrey);
}

// The box already has its new state when clicked arrives. Ticking starts from address 0 and not
// from the recorded one, so unticking and ticking again loses what the field held. Online the
// boxes are disabled, so the mode is not tested here.
void CDeviceInformation::onSlotClicked(int slot)
{
    const std::size_t row = std::size_t(slot) + 1;
    const bool ticked = m_slotBoxes[std::size_t(slot)]->isChecked();
    m_models[row]->clear();
    if (ticked) {
        m_models[row]->addItem(kSlotModel, int(kModelDezH07CK));
        m_models[row]->setCurrentIndex(0);
        m_addresses[row]->SetAddress(0);
    } else {
        m_addresses[row]->ClearAddress();
    }
    m_models[row]->setEnabled(ticked);
    m_addresses[row]->setEnabled(ticked);
    setSlotLabel(slot);
}

std::uint32_t CDeviceInformation::enteredAddress() const
{
    return htonl(addressField()->address());
}

// Returns 0 when the entries match the record, 1 for no record or another unit address, 2 + 2k
// when the tick of slot k differs and 3 + 2k when its address does. Slot 1 thus gives 4 or 5. The
// first difference ends the search, and apply only tests the result against 0.
int CDeviceInformation::CompareBaseUnit(const BaseUnitRecord* unit) const
{
    if (!unit)
        return 1;
    const BaseUnitRecord copy = *unit;
    if (enteredAddress() != copy.address)
        return 1;
    for (int k = 0; k < 3; ++k) {
        const bool ticked = m_slotBoxes[std::size_t(k)]->isChecked();
        if (ticked != (copy.slotUsed[k] != 0))
            return 2 + 2 * k;
        // The address of an unticked slot is not compared, as its field holds nothing to apply.
        if (ticked && htonl(m_addresses[std::size_t(k) + 1]->address()) != copy.slotAddresses[k])
            return 3 + 2 * k;
    }
    return 0;
}

// The full check covers the omit list and hands over the socket manager and m_reusable, so apply
// must fill m_reusable first. With formatOnly the omit list is skipped and no socket manager is
// passed.
bool CDeviceInformation::checkEntry(IpAddressEdit& field, bool formatOnly)
{
    if (!formatOnly && IsOmitAddress(htonl(field.address()))) {
        ShowMessageBox(QStringLiteral("Inputted IP Address is included in Omit IP-address.\nPlease input another IP "
                                      "Address."),
                       kCaption, MsgIconInformation, MsgButtonsOk);
        return false;
    }
    AddressCheckOptions options{kCaption, QString(), formatOnly ? nullptr : m_frame.GetSocketManager(), m_reusable};
    return ValidateAddressField(field, options).valid;
}

// The unit's own address is compared along with those of the ticked slots, so two ticked slots
// give three addresses to tell apart.
bool CDeviceInformation::CheckSlotConflicts()
{
    std::vector<std::uint32_t> entered{enteredAddress()};
    for (int k = 0; k < 3; ++k)
        if (m_slotBoxes[std::size_t(k)]->isChecked())
            entered.push_back(htonl(m_addresses[std::size_t(k) + 1]->address()));
    return CheckAddressesDistinct(entered, kCaption);
}

void CDeviceInformation::accept()
{
    if (m_frame.IsOnline()) {
        QDialog::accept();
        return;
    }
    // A failed apply leaves the dialog open for correction, unless CloseAsCancelled was called
    // meanwhile; then it closes as rejected.
    if (!apply()) {
        if (m_cancelled)
            QDialog::reject();
        return;
    }
    QDialog::accept();
}

// Returns true when there was nothing to do or everything was applied. The order matters:
// differences are taken against the untouched records, then the entries are validated, then the
// address, the slots and the model are changed in turn.
bool CDeviceInformation::apply()
{
    CDataManager& d = *m_frame.GetDataManager();
    const std::uint32_t entered = enteredAddress();
    const bool addressChanged = entered != m_opening;
    const ReceiverRecord* receiver = d.Devices().FindReceiver(m_opening);
    const std::uint8_t model = std::uint8_t(modelCombo() ? modelCombo()->currentData().toInt() : 0);
    // Only a receiver with a record can have its model changed.
    const bool modelChanged = m_kind == kKindReceiver && receiver && model != receiver->modelCode;
    const bool baseUnit = m_regionOne && m_kind == kKindBaseUnit;
    const BaseUnitRecord* unit = baseUnit ? d.Devices().FindBaseUnit(m_opening) : nullptr;
    const int slotChange = baseUnit ? CompareBaseUnit(unit) : 0;
    if (!addressChanged && !modelChanged && slotChange == 0)
        return true;

    // Collects the addresses this edit gives up, for the checks below. If slots holding A and B
    // are edited to C and B, only A is listed; the unit's old address joins them when that
    // changes.
    m_reusable.clear();
    if (baseUnit && unit) {
        const BaseUnitRecord copy = *unit;
        if (addressChanged)
            m_reusable.push_back(m_opening);
        for (int k = 0; k < 3; ++k)
            if (const std::uint32_t old = copy.slotAddresses[k];
                copy.slotUsed[k] && htonl(m_addresses[std::size_t(k) + 1]->address()) != old)
                m_reusable.push_back(old);
    }
    if (addressChanged && !checkEntry(*addressField(), false))
        return false;
    if (baseUnit) {
        for (int k = 0; k < 3; ++k) {
            if (!m_slotBoxes[std::size_t(k)]->isChecked())
                continue;
            IpAddressEdit& field = *m_addresses[std::size_t(k) + 1];
            const std::uint32_t slotAddress = htonl(field.address());
            const BaseUnitRecord* now = d.Devices().FindBaseUnit(m_opening);
            // A changed slot address gets the full check and an unchanged one is accepted as it
            // is. The exception is 0: a newly ticked slot left at 0 equals the 0 stored for an
            // emptied slot, so it would pass as unchanged without the format check.
            if (!now || slotAddress != now->slotAddresses[k]) {
                if (!checkEntry(field, false))
                    return false;
            } else if (slotAddress == 0 && !checkEntry(field, true)) {
                return false;
            }
        }
        if (!CheckSlotConflicts())
            return false;
    }

    // The address the device is found under from here on; after a change, a lookup by m_opening
    // would no longer find it.
    std::uint32_t present = m_opening;
    if (addressChanged) {
        bool changed = false;
        switch (m_kind) {
        case kKindReceiver: changed = ::ChangeReceiverAddress(m_frame, m_opening, entered, true); break;
        case kKindRemoteUnit: changed = ChangeRemoteUnitAddress(m_opening, entered); break;
        default: changed = ChangeBaseUnitAddress(m_opening, entered); break;
        }
        if (!changed)
            return false;
        present = entered;
    }
    // Compared again under the present address, so an edit of the unit's address alone gives 0 and
    // skips the slot work and the monitoring restart.
    if (baseUnit && CompareBaseUnit(d.Devices().FindBaseUnit(present)) != 0) {
        const platform::Handle deviceList = m_frame.GetDeviceListWnd();
        for (int k = 0; k < 3; ++k) {
            // The record is looked up afresh in each round and again after the removal and
            // registration calls, so no pointer is relied on across calls that may alter the
            // tables.
            BaseUnitRecord* r = d.Devices().FindBaseUnit(present);
            if (!r)
                return false;
            const bool used = r->slotUsed[k] != 0;
            const std::uint32_t old = r->slotAddresses[k];
            const bool ticked = m_slotBoxes[std::size_t(k)]->isChecked();
            const std::uint32_t wanted = htonl(m_addresses[std::size_t(k) + 1]->address());
            if (used && !ticked) {
                // The removal is sent while the slot still holds the old address; the slot is
                // emptied afterwards.
                platform::sendMessage(deviceList, linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove, old);
                if (BaseUnitRecord* again = d.Devices().FindBaseUnit(present)) {
                    again->slotAddresses[k] = 0;
                    again->slotUsed[k] = 0;
                }
                platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
                platform::sendMessage(m_frame.GetRecorderFormWnd(), WM_RECORDER_DEVICES_CONNECTED);
            } else if (used && ticked && old != wanted) {
                r->slotAddresses[k] = wanted;
                r->slotUsed[k] = 1;
                if (!::ChangeReceiverAddress(m_frame, old, wanted, true))
                    return false;
                platform::sendMessage(deviceList, WM_ZQ_LIST_CHANGED, 0, present);
            } else if (!used && ticked) {
                // The wanted address may still sit in a later slot. If slot 1 holds A and the user
                // unticks it and enters A in the empty slot 0, round 0 removes A and empties slot
                // 1 before registering A anew; round 1 then finds slot 1 unused and unticked and
                // does nothing. Earlier slots have had their round already.
                for (int j = k + 1; j < 3; ++j) {
                    BaseUnitRecord* later = d.Devices().FindBaseUnit(present);
                    if (later && later->slotUsed[j] && later->slotAddresses[j] == wanted) {
                        platform::sendMessage(deviceList, linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove, wanted);
                        if (BaseUnitRecord* again = d.Devices().FindBaseUnit(present)) {
                            again->slotAddresses[j] = 0;
                            again->slotUsed[j] = 0;
                        }
                        platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
                        platform::sendMessage(m_frame.GetRecorderFormWnd(), WM_DISPLAY_SETTING_PREVIEW, 0,
                                              g_displaySettings.zuRadavOrevize);
                    }
                }
                // The slot is filled only after the registration succeeds, so a failure leaves it
                // empty.
                if (!registerReceiver(wanted, true))
                    return false;
                if (BaseUnitRecord* again = d.Devices().FindBaseUnit(present)) {
                    again->slotAddresses[k] = wanted;
                    again->slotUsed[k] = 1;
                }
                platform::sendMessage(deviceList, WM_ZQ_LIST_CHANGED, 0, present);
            }
        }
        // Sent once after all three slots, not for each change.
        platform::sendMessage(m_frame.GetRecorderFormWnd(), WM_RESTART_MONITORING);
    }
    if (modelChanged) {
        // A new model means removing the receiver and registering it again. It goes by the present
        // address, since an address edited at the same time has already been changed.
        platform::sendMessage(m_frame.GetDeviceListWnd(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove, present);
        if (!registerReceiver(present, false))
            return false;
    }
    return true;
}

// A housed receiver gets the fixed slot model, because for a base unit the model list holds the
// unit's own code and not the receiver's.
bool CDeviceInformation::registerReceiver(std::uint32_t address, bool housed)
{
    const std::uint8_t model = std::uint8_t(modelCombo() ? modelCombo()->currentData().toInt() : 0);
    return DeviceRegistration(m_frame, *this, RegistrationPath::DeviceInformation)
        .RegisterReceiver(address, housed, housed ? std::uint8_t(kModelDezH07CK) : model);
}

// The record and socket are looked up by the old address as arguments, before the move makes that
// address obsolete.
bool CDeviceInformation::ChangeBaseUnitAddress(std::uint32_t from, std::uint32_t to)
{
    if (!moveUnitAddress(m_frame, g_baseUnitIps, g_baseUnitCount,
                         m_frame.GetDataManager()->Devices().FindBaseUnit(from),
                         m_frame.GetSocketManager()->FindZqSocket(from), WM_ZQ_LIST_CHANGED, from, to))
        return false;
    // Sent only after a successful move; a remote unit's address change sends no such message.
    platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
    return true;
}

bool CDeviceInformation::ChangeRemoteUnitAddress(std::uint32_t from, std::uint32_t to)
{
    return moveUnitAddress(m_frame, g_remoteUnitIps, g_remoteUnitCount,
                           m_frame.GetDataManager()->Devices().FindRemoteUnit(from),
                           m_frame.GetSocketManager()->FindZavSocket(from), WM_ZAV_LIST_CHANGED, from, to);
}

// Only sets the flag. accept reads it once apply has returned false, so the dialog is not closed
// while apply is still running.
void CDeviceInformation::CloseAsCancelled()
{
    m_cancelled = true;
}

void CDeviceInformation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    theme::fillDialogClient(p, r);
    const auto panel = [&](const QRect& box) {
        p.setPen(QColor(62, 62, 62));
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(QColor(22, 22, 22));
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
        p.fillRect(box.adjusted(1, 1, 0, 0), theme::kBackground);
    };
    if (!m_regionOne) {
        panel(QRect(QPoint(6, 6), QPoint(r.right() - 6, r.bottom() - 6)));
        return;
    }
    // At height 298 the bottom is 297, so the upper panel ends at 222 and the lower one runs from
    // 225 to 291, around the buttons at 233. Both follow the height, which differs by kind.
    panel(QRect(QPoint(6, 6), QPoint(r.right() - 6, r.bottom() - 75)));
    panel(QRect(QPoint(6, r.bottom() - 72), QPoint(r.right() - 6, r.bottom() - 6)));
    // A dark line with a lighter one beneath it separates the type row, whose list ends at 23 + 26
    // = 49, from the device rows starting at 83.
    p.setPen(QColor(22, 22, 22));
    p.drawLine(7, 61, r.right() - 7, 61);
    p.setPen(QColor(66, 66, 66));
    p.drawLine(7, 62, r.right() - 7, 62);
}
