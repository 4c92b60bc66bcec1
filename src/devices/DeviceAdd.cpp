/*
 * Collects one device's address, in region 1 also up to three slot receivers, and hands it to
 * DeviceRegistration. The constructor builds one of two sets of controls, and m_regionOne then
 * decides which member pointers are set and which path later steps take. OK goes through accept:
 * validate checks the addresses, a register method calls the registration, and finishRegistration
 * closes the dialog or leaves it open. The registration gets the dialog as its caller, so
 * CloseAsCancelled and RunAddCheck can run while it works.
 */
#include "devices/DeviceAdd.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "devices/AddressValidation.h"
#include "devices/DeviceDialogWidgets.h"
#include "devices/DeviceAddProc.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "link/MSocketManager.h"
#include "model/ModelTables.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

namespace {

using namespace devdlg;

const QString kCaption = QStringLiteral("Add a new device");
const QColor kSlotLabelOff{0x80, 0x80, 0x80};
const QColor kFrameLight{0x3E, 0x3E, 0x3E};
const QColor kFrameDark{0x16, 0x16, 0x16};
const QColor kSeparatorLight{0x42, 0x42, 0x42};
constexpr int kButtonsY = 138;
constexpr int kButtonsYZq = 233;
const char kSlotModelEntry[] = "DEZ_H07CK";

IpAddressEdit* makeAddress(QWidget* parent, int id, const QRect& geometry)
{
    auto* edit = new IpAddressEdit(parent, id);
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

void FormatDecimal3(double value, char* out)
{
    std::snprintf(out, 20, "%.3f", value);
}

CDeviceAdd::CDeviceAdd(DeviceFrame& frame, QWidget* parent)
    : QDialog(parent), m_frame(frame), m_regionOne(g_location == 1)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(kCaption);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, theme::kText);
    setPalette(p);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    connect(m_ok, &QPushButton::clicked, this, &CDeviceAdd::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CDeviceAdd::reject);
    if (m_regionOne)
        createRegionOne();
    else
        createOtherRegions();
}

// Only the current region's fields exist: the id of a field from the other face gives null, as an
// unknown id does, so the result needs a check.
IpAddressEdit* CDeviceAdd::addressField(int id) const
{
    if (id == 1059)
        return m_address;
    if (id >= 1944 && id <= 1947)
        return m_addresses[std::size_t(id - 1944)];
    return nullptr;
}

void CDeviceAdd::fillReceiverModels(QComboBox* combo)
{
    // Appends without clearing, so a combo in reuse must be emptied first, as onKindChanged does.
    // Portable models are left to the slots. The model code travels as item data, which
    // registration reads back.
    for (const ModelTableEntry& m : g_receiverModels)
        if (m.available && !m.portable)
            combo->addItem(m.modelName, int(m.modelCode));
    if (combo->count())
        combo->setCurrentIndex(0);
}

void CDeviceAdd::placeButtons(int y)
{
    if (m_regionOne) {
        m_ok->setGeometry(355, y, 100, 26);
        m_cancel->setGeometry(459, y, 100, 26);
    } else {
        m_ok->setGeometry(43, y, 100, 26);
        m_cancel->setGeometry(149, y, 100, 26);
    }
}

void CDeviceAdd::createRegionOne()
{
    setFixedSize(kSizeRegion1);
    m_typeLabel = makeLabel(this, 1930, QStringLiteral("Type"), QRect(22, 27, 35, 20));
    m_deviceTypeLabel = makeLabel(this, 1931, QStringLiteral("Device type"), QRect(45, 88, 80, 20));
    m_kind = makeCombo(this, 1935, QRect(60, 23, 150, 26));
    for (int i = 0; i < 4; ++i) {
        m_models[std::size_t(i)] = makeCombo(this, 1936 + i, QRect(130, 84 + 30 * i, 150, 26));
        m_addressLabels[std::size_t(i)] =
            makeLabel(this, 1940 + i, QStringLiteral("IP Address"), QRect(300, 88 + 30 * i, 60, 20));
        // Row 0 is the device itself and sits at 83; the slot rows follow at 114, 144 and 174,
        // level with their check boxes and combos.
        m_addresses[std::size_t(i)] = makeAddress(this, 1944 + i,
                                                  i == 0 ? QRect(370, 83, 185, 26) : QRect(370, 114 + 30 * (i - 1), 185, 26));
    }
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(QStringLiteral("Device%1 type").arg(i + 1), this);
        box->setObjectName(QString::number(1932 + i));
        box->setGeometry(22, 114 + 30 * i, 100, 20);
        box->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
        // The clicked signal comes from the operator and not from setChecked, so resetSlots and
        // onKindChanged can set the boxes without running onSlotClicked.
        connect(box, &QCheckBox::clicked, this, [this, i] { onSlotClicked(i); });
        m_slotBoxes[std::size_t(i)] = box;
    }
    placeButtons(kButtonsY);
    resetSlots();

    for (const DeviceKindCaption& k : g_deviceKindCaptions)
        if (k.kind != kKindZqValue || g_baseUnitModels[0].available)
            m_kind->addItem(QString::fromLatin1(k.caption), k.kind);
    m_kind->setCurrentIndex(0);
    fillReceiverModels(m_models[0]);
    // Connected after the combo is filled, so the first selection does not run onKindChanged; that
    // is why the receiver models are filled directly above.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &CDeviceAdd::onKindChanged);
    m_addresses[0]->SetFieldFocus(0);
}

void CDeviceAdd::createOtherRegions()
{
    setFixedSize(kSizeOther);
    makeLabel(this, 0, QStringLiteral("IP Address"), QRect(22, 28, 60, 20));
    m_address = makeAddress(this, 1059, QRect(88, 21, 185, 26));
    m_radioReceiver = new QRadioButton(QStringLiteral("Receiver"), this);
    m_radioReceiver->setObjectName(QStringLiteral("1001"));
    m_radioReceiver->setGeometry(36, 61, 80, 20);
    m_radioZav = new QRadioButton(QStringLiteral("ZAV"), this);
    m_radioZav->setObjectName(QStringLiteral("1004"));
    m_radioZav->setGeometry(36, 91, 70, 20);
    for (QRadioButton* r : {m_radioReceiver, m_radioZav})
        r->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    // Radio buttons with the same parent exclude each other, so registration needs to ask only
    // m_radioZav.
    m_radioReceiver->setChecked(true);
    m_receiverModels = makeCombo(this, 1061, QRect(122, 59, 150, 26));
    m_zavModels = makeCombo(this, 1064, QRect(122, 89, 150, 26));
    fillReceiverModels(m_receiverModels);
    m_zavModels->addItem(QStringLiteral("ZAV-51"));
    m_zavModels->setCurrentIndex(0);
    placeButtons(kButtonsY + 1);
    m_address->SetFieldFocus(0);
}

// Puts the three slots back to unchecked, hidden and disabled with a zero address. Row i + 1
// belongs to box i, since row 0 is the device. Slot combos keep their items; onKindChanged clears
// them itself.
void CDeviceAdd::resetSlots()
{
    for (int i = 0; i < 3; ++i) {
        m_slotBoxes[std::size_t(i)]->setChecked(false);
        for (QWidget* w : std::initializer_list<QWidget*>{m_slotBoxes[std::size_t(i)], m_models[std::size_t(i) + 1],
                                                          m_addressLabels[std::size_t(i) + 1],
                                                          m_addresses[std::size_t(i) + 1]}) {
            w->hide();
            w->setEnabled(false);
        }
        m_addresses[std::size_t(i) + 1]->SetAddress(0);
        setLabelColour(m_addressLabels[std::size_t(i) + 1], kSlotLabelOff);
    }
}

// Gives -1 without a kind combo, as in the other regions, or without a selection; the switches on
// it then take their default.
int CDeviceAdd::selectedKind() const
{
    return m_kind && m_kind->currentIndex() >= 0 ? m_kind->currentData().toInt() : -1;
}

void CDeviceAdd::onKindChanged()
{
    // Put back at the end, so the window's corner stays in place when its size changes.
    const QPoint at = pos();
    resetSlots();
    for (QComboBox* c : m_models)
        c->clear();
    switch (selectedKind()) {
    case kKindReceiverValue:
        setFixedSize(kSizeRegion1);
        placeButtons(kButtonsY);
        fillReceiverModels(m_models[0]);
        break;
    case kKindZavValue:
        setFixedSize(kSizeRegion1);
        placeButtons(kButtonsY);
        m_models[0]->addItem(QStringLiteral("ZAV-51"));
        break;
    case kKindZqValue:
        setFixedSize(kSizeRegion1Zq);
        placeButtons(kButtonsYZq);
        for (int i = 0; i < 3; ++i) {
            for (QWidget* w : std::initializer_list<QWidget*>{m_slotBoxes[std::size_t(i)], m_models[std::size_t(i) + 1],
                                                              m_addressLabels[std::size_t(i) + 1],
                                                              m_addresses[std::size_t(i) + 1]}) {
                w->show();
                w->setEnabled(true);
            }
            m_slotBoxes[std::size_t(i)]->setChecked(true);
            setLabelColour(m_addressLabels[std::size_t(i) + 1], theme::kText);
        }
        if (g_baseUnitModels[0].available)
            m_models[0]->addItem(g_baseUnitModels[0].modelName, int(g_baseUnitModels[0].modelCode));
        // The slot lists hold portable receivers and are filled only when the base unit model made
        // it into the device combo.
        if (m_models[0]->count())
            for (int i = 1; i < 4; ++i)
                for (const ModelTableEntry& m : g_receiverModels)
                    if (m.available && m.portable)
                        m_models[std::size_t(i)]->addItem(m.modelName, int(m.modelCode));
        break;
    default: break;
    }
    for (QComboBox* c : m_models)
        if (c->count())
            c->setCurrentIndex(0);
    move(at);
    update();
}

// Unchecking empties the combo and the address; checking again starts over with the one fixed
// entry and a zero address, so earlier input is lost. Registration takes only the box and the
// address of a slot, not its combo entry.
void CDeviceAdd::onSlotClicked(int slot)
{
    QComboBox* combo = m_models[std::size_t(slot) + 1];
    IpAddressEdit* address = m_addresses[std::size_t(slot) + 1];
    const bool checked = m_slotBoxes[std::size_t(slot)]->isChecked();
    combo->clear();
    if (checked) {
        combo->addItem(QString::fromLatin1(kSlotModelEntry));
        combo->setCurrentIndex(0);
        address->SetAddress(0);
    } else {
        address->ClearAddress();
    }
    combo->setEnabled(checked);
    address->setEnabled(checked);
    setLabelColour(m_addressLabels[std::size_t(slot) + 1], checked ? theme::kText : kSlotLabelOff);
}

// The return value tells whether the addresses passed; omitted is a separate finding that does not
// make it false. accept looks at it only after a true result.
bool CDeviceAdd::validate(bool& omitted)
{
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    omitted = false;
    if (!m_regionOne) {
        const AddressValidation v = ValidateAddressField(*m_address, sockets, kCaption);
        omitted = v.omitted;
        return v.valid;
    }
    std::vector<std::uint32_t> entered;
    for (int i = 0; i < 4; ++i) {
        // Row 0 is checked for each kind, row i only for a base unit with box i - 1 ticked. With
        // boxes 0 and 2 ticked, rows 0, 1 and 3 are checked.
        if (i > 0 && !(selectedKind() == kKindZqValue && m_slotBoxes[std::size_t(i - 1)]->isChecked()))
            continue;
        const AddressValidation v = ValidateAddressField(*m_addresses[std::size_t(i)], sockets, kCaption);
        if (!v.valid)
            return false;
        omitted = omitted || v.omitted;
        entered.push_back(v.address);
    }
    return CheckAddressesDistinct(entered, kCaption);
}

void CDeviceAdd::accept()
{
    bool omitted = false;
    if (!validate(omitted))
        return;
    if (omitted) {
        ShowMessageBox(QStringLiteral("Inputted IP Address is included in Omit IP-address.\nPlease input another IP "
                                      "Address."),
                       kCaption, MsgIconInformation, MsgButtonsOk);
        return;
    }
    // Reset before the registration starts, because CloseAsCancelled can set it during the call
    // and finishRegistration reads it afterwards.
    m_cancelled = false;
    if (m_regionOne)
        registerRegionOne();
    else
        registerOtherRegions();
}

// A cancel wins over a registration that succeeded. When neither applies, the dialog stays open
// and the operator can correct the entry and press OK again. The base class is named outright
// because a plain accept() would start the registration again.
void CDeviceAdd::finishRegistration(bool registered)
{
    if (m_cancelled)
        QDialog::reject();
    else if (registered)
        QDialog::accept();
}

void CDeviceAdd::registerOtherRegions()
{
    DeviceRegistration registration(m_frame, *this);
    const std::uint32_t address = htonl(m_address->address());
    const bool registered =
        m_radioZav->isChecked()
            ? registration.RegisterRemoteUnit(address)
            : registration.RegisterReceiver(address, false, std::uint8_t(m_receiverModels->currentData().toInt()));
    finishRegistration(registered);
}

// Asks the device list to remove the receivers of the checked slots below upTo: a refusal at slot
// 2 passes 2 and withdraws slots 0 and 1. The widgets are read again, so they must not change
// between registering and this call.
void CDeviceAdd::withdrawSlotReceivers(int upTo)
{
    for (int i = 0; i < upTo; ++i)
        if (m_slotBoxes[std::size_t(i)]->isChecked())
            platform::sendMessage(m_frame.GetDeviceListWnd(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListRemove,
                                  platform::LParam(htonl(m_addresses[std::size_t(i) + 1]->address())));
}

void CDeviceAdd::registerRegionOne()
{
    DeviceRegistration registration(m_frame, *this);
    const std::uint32_t address = htonl(m_addresses[0]->address());
    switch (selectedKind()) {
    case kKindReceiverValue:
        finishRegistration(registration.RegisterReceiver(address, false, std::uint8_t(m_models[0]->currentData().toInt())));
        return;
    case kKindZavValue: finishRegistration(registration.RegisterRemoteUnit(address)); return;
    case kKindZqValue: break;
    default: QDialog::accept(); return;
    }
    // Holds all three slots, unchecked ones included, with addresses in host order; each is
    // converted where a receiver is registered from it.
    BaseUnitSlotEntry entries[3];
    for (int i = 0; i < 3; ++i)
        entries[i] = {m_slotBoxes[std::size_t(i)]->isChecked(), m_addresses[std::size_t(i) + 1]->address()};
    if (!m_frame.IsOnline()) {
        // Offline the slot receivers come first; a refusal withdraws those registered before it.
        for (int i = 0; i < 3; ++i) {
            if (!entries[i].checked)
                continue;
            if (!registration.RegisterReceiver(htonl(entries[i].hostAddress), true)) {
                withdrawSlotReceivers(i);
                finishRegistration(false);
                return;
            }
        }
    }
    if (!registration.RegisterBaseUnit(address, entries)) {
        // Offline the checked slots are already registered, so a refused base unit has to take all
        // of them back. Online the loop above was skipped and there is nothing to withdraw.
        if (!m_frame.IsOnline())
            withdrawSlotReceivers(3);
        finishRegistration(false);
        return;
    }
    finishRegistration(true);
}

void CDeviceAdd::CloseAsCancelled()
{
    // Only a note: closing is left to finishRegistration, so the dialog does not end while the
    // registration is still working with it.
    m_cancelled = true;
}

void CDeviceAdd::RunAddCheck(std::uint32_t address, const BaseUnitRecord* workingCopy)
{
    // CDeviceAddProc copies workingCopy, which may be null. The outcome of the check is not passed
    // on from here.
    CDeviceAddProc check(m_frame, address, workingCopy, this);
    check.Run();
}

void CDeviceAdd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    theme::fillDialogClient(p, r);
    const auto frame3d = [&](const QRect& box) {
        p.setPen(kFrameDark);
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(kFrameLight);
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
    };
    if (!m_regionOne) {
        const QRect panel(QPoint(6, 6), QPoint(r.right() - 6, r.bottom() - 6));
        frame3d(panel);
        p.fillRect(panel.adjusted(1, 1, 0, 0), theme::kBackground);
        return;
    }
    const bool zq = selectedKind() == kKindZqValue;
    const QRect upper(QPoint(6, 6), QPoint(r.right() - 6, r.bottom() - 49));
    frame3d(upper);
    // The heights follow the fixed window sizes. A client 174 high puts the frame's bottom at 173
    // - 49 = 124, where 118 rows from 7 end; for a base unit 268 - 49 = 219, where 213 rows end. A
    // new window size needs new heights here.
    p.fillRect(QRect(7, 7, upper.width() - 1, zq ? 213 : 118), theme::kBackground);
    // The two lines come after the fill, which would otherwise cover them; dark above light reads
    // as a groove.
    p.setPen(kFrameDark);
    p.drawLine(7, 61, 565, 61);
    p.setPen(kSeparatorLight);
    p.drawLine(7, 62, 565, 62);
    // Surrounds the button row: its top at 130 or 225 lies 8 above the buttons at 138 or 233.
    const QRect lower(QPoint(6, zq ? 225 : 130), QPoint(r.right() - 6, r.bottom() - 3));
    frame3d(lower);
    p.fillRect(QRect(lower.left() + 1, lower.top() + 1, lower.width() - 1, 40), theme::kBackground);
}

bool RunDeviceAdd(DeviceFrame& frame, QWidget* parent)
{
    CDeviceAdd dialog(frame, parent);
    return platform::ModalSeam::exec(dialog) != QDialog::Rejected;
}
