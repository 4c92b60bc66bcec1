// The add dialog offline: the address checks with their texts and
// corrections, both layouts, the kind change, and what it registers.
#include "RegistrationFixture.h"
#include "common/Screenshot.h"

#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "devices/DeviceAdd.h"
#include "model/ModelTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <arpa/inet.h>

using namespace regtest;

namespace {

const QString kCaption = QStringLiteral("Add a new device");

// Types a dotted address into the entry field by field, as the operator would.
void typeAddress(IpAddressEdit* edit, const QString& dotted)
{
    // Clearing first keeps the new digits from mixing with an earlier entry. A text with fewer
    // than four parts leaves the remaining fields blank: "10.1.1" fills three, and "" splits into
    // one empty part, so nothing is typed.
    edit->ClearAddress();
    const QStringList parts = dotted.split(QLatin1Char('.'));
    for (int i = 0; i < parts.size() && i < 4; ++i)
        QTest::keyClicks(edit->fieldEdit(i), parts[i]);
}

} // namespace

class DeviceAddTest : public RegistrationTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the global model tables and region are changed on
        // top of it. Region 1 selects the layout with fields 1944 to 1947; a test that wants
        // another layout must change g_location before it calls open().
        RegistrationTest::SetUp();
        for (ModelTableEntry& e : g_receiverModels)
            e.available = 1;
        g_baseUnitModels[0].available = 1;
        g_location = 1;
    }
    void TearDown() override
    {
        // The dialog was built on *frame, so it is destroyed before the base fixture is torn down.
        dialog.reset();
        ResetModelTables();
        RegistrationTest::TearDown();
    }

    CDeviceAdd& open()
    {
        // The new dialog is built before the assignment destroys the previous one, so widget
        // pointers taken from an earlier dialog are invalid after this line. show() does not
        // block, which lets the test drive the dialog from outside.
        dialog = std::make_unique<CDeviceAdd>(*frame);
        dialog->show();
        return *dialog;
    }
    void chooseKind(int kind)
    {
        // findData returns -1 for a kind the combo does not hold, and setting that index would
        // clear the selection rather than fail here.
        dialog->kindCombo()->setCurrentIndex(dialog->kindCombo()->findData(kind));
    }
    void pressOk() { QTest::mouseClick(dialog->okButton(), Qt::LeftButton); }
    // Gives an empty string when no message has been shown, so a comparison fails cleanly instead
    // of calling back() on an empty list.
    QString lastText() const { return shown().empty() ? QString() : shown().back().text; }

    std::unique_ptr<CDeviceAdd> dialog;
};

TEST_F(DeviceAddTest, EntriesAreCheckedInOrderWithTheirTextsAndCorrections)
{
    // The registered address and the omitted one give the last two cases something to collide
    // with. Both are otherwise in range, so no range check can refuse them instead.
    ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterReceiver(netAddress(10, 0, 0, 9), false, 3));
    g_omitIps[g_omitIpCount++] = netAddress(10, 1, 1, 5);
    struct Case {
        const char* typed;
        QString text;
        int icon;
        // Zero-based index of the address field that the dialog rewrites, while the message texts
        // count fields from 1.
        int correctedField; // -1: none
        int correctedValue;
    };
    // A refused field is set to the upper bound whichever side it missed: 225 and 0 in the first
    // field both become 223, and 0 and 255 in the last field both become 254.
    const Case cases[] = {
        {"225.1.1.1",
         "IP Address(Field1) MSByte Error.\n225 is not a valid entry.\nPlease specify a value between 1 and 223.",
         MsgIconError, 0, 223},
        {"0.1.2.3", "IP Address(Field1) MSByte Error.\n0 is not a valid entry.\nPlease specify a value between 1 and 223.",
         MsgIconError, 0, 223},
        {"10.1.1.0", "IP Address(Field4) LSByte Error.\n0 is not a valid entry.\nPlease specify a value between 1 and 254.",
         MsgIconError, 3, 254},
        {"192.168.0.255",
         "IP Address(Field4) LSByte Error.\n255 is not a valid entry.\nPlease specify a value between 1 and 254.",
         MsgIconError, 3, 254},
        {"", "Input IP Address.", MsgIconError, -1, 0},
        {"10.1.1", "Input IP Address.", MsgIconError, -1, 0},
        // A registered address is refused before any range check.
        {"10.0.0.9", "Inputted IP Address exist already.\nPlease input another IP Address.", MsgIconInformation, -1, 0},
        {"10.1.1.5", "Inputted IP Address is included in Omit IP-address.\nPlease input another IP Address.",
         MsgIconInformation, -1, 0},
    };
    open();
    // Taken after the setup registrations, so the comparison at the end covers just what the
    // refused presses might have changed.
    const Snapshot before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // One dialog serves the whole table. Each refusal leaves it open, and the next case types
        // over the old or corrected entry.
        IpAddressEdit* field = dialog->addressField(1944);
        typeAddress(field, QString::fromLatin1(c.typed));
        pressOk();
        EXPECT_EQ(lastText(), c.text);
        EXPECT_EQ(shown().back().caption, kCaption);
        EXPECT_EQ(shown().back().icon, c.icon);
        if (c.correctedField >= 0) {
            EXPECT_EQ(field->field(c.correctedField), c.correctedValue);
            // A widget has focus only while its window is active, which a test run cannot count
            // on, so the focus is judged only in an active window.
            EXPECT_TRUE(field->fieldEdit(c.correctedField)->hasFocus() || !dialog->isActiveWindow());
        }
        EXPECT_TRUE(dialog->isVisible());
        // Zero is also the value of QDialog::Rejected, so it is the visibility check above that
        // shows the dialog is still open.
        EXPECT_EQ(dialog->result(), 0);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DeviceAddTest, BaseUnitLayoutChecksEverySlotAndRefusesEqualAddresses)
{
    open();
    EXPECT_EQ(dialog->size(), CDeviceAdd::kSizeRegion1);
    saveScreenshot(*dialog, QStringLiteral("DeviceAdd_receiver"));
    chooseKind(CDeviceAdd::kKindZqValue);
    EXPECT_EQ(dialog->size(), CDeviceAdd::kSizeRegion1Zq);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(dialog->slotBox(i)->isChecked());
        EXPECT_TRUE(dialog->slotBox(i)->isVisible());
        // A checked slot starts with address zero, which is not the same as the blank field an
        // unchecked slot gets further down.
        EXPECT_EQ(dialog->addressField(1945 + i)->address(), 0u);
        EXPECT_EQ(dialog->slotCombo(i)->currentText(), QStringLiteral("DEZ-H07CK"));
    }
    EXPECT_EQ(dialog->modelCombo()->currentText(), QStringLiteral("ZQ-51"));
    saveScreenshot(*dialog, QStringLiteral("DeviceAdd_zq"));

    // Unchecking a slot empties it; checking it again gives the slot entry back.
    QTest::mouseClick(dialog->slotBox(1), Qt::LeftButton);
    EXPECT_FALSE(dialog->slotCombo(1)->isEnabled());
    EXPECT_TRUE(dialog->addressField(1946)->IsBlank());
    QTest::mouseClick(dialog->slotBox(1), Qt::LeftButton);
    // The name is matched exactly: it comes back with an underscore, where the first fill had a
    // hyphen.
    EXPECT_EQ(dialog->slotCombo(1)->currentText(), QStringLiteral("DEZ_H07CK"));
    EXPECT_EQ(dialog->addressField(1946)->address(), 0u);

    const Snapshot before = snapshot();
    typeAddress(dialog->addressField(1944), QStringLiteral("10.0.1.1"));
    typeAddress(dialog->addressField(1945), QStringLiteral("10.0.1.11"));
    typeAddress(dialog->addressField(1946), QStringLiteral("10.0.1.12"));
    typeAddress(dialog->addressField(1947), QStringLiteral("10.0.1.11"));
    pressOk();
    EXPECT_EQ(lastText(), QStringLiteral("Inputted IP Address is conflict.\nPlease input another IP Address."));
    EXPECT_EQ(shown().back().icon, MsgIconInformation);
    // An unchecked slot's entry is not checked: its blank field passes.
    typeAddress(dialog->addressField(1947), QStringLiteral("10.0.1.0"));
    pressOk();
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("IP Address(Field4)")));
    EXPECT_EQ(snapshot(), before);
    QTest::mouseClick(dialog->slotBox(2), Qt::LeftButton);
    pressOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // Offline the slot receivers come first, then the unit with its slots.
    EXPECT_EQ(g_receiverCount, 2);
    ASSERT_EQ(g_baseUnitCount, 1);
    const BaseUnitRecord* unit = frame->data.Devices().FindBaseUnit(netAddress(10, 0, 1, 1));
    ASSERT_NE(unit, nullptr);
    const BaseUnitRecord copy = *unit; // packed: its fields are copied out
    // EXPECT_EQ takes its arguments by reference, and a packed field may be misaligned, so the
    // values go through locals.
    const std::uint32_t slot0 = copy.slotAddresses[0], slot1 = copy.slotAddresses[1];
    const int used2 = copy.slotUsed[2];
    EXPECT_EQ(slot0, netAddress(10, 0, 1, 11));
    EXPECT_EQ(slot1, netAddress(10, 0, 1, 12));
    EXPECT_EQ(used2, 0);
    EXPECT_EQ(frame->data.Devices().FindReceiver(netAddress(10, 0, 1, 12))->modelCode, kModelDezH07CK);
}

TEST_F(DeviceAddTest, RefusedSlotReceiverWithdrawsThoseRegisteredBeforeIt)
{
    for (int n = 0; n < kMaxReceivers - 1; ++n)
        ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterReceiver(device(n), false, 3));
    open();
    chooseKind(CDeviceAdd::kKindZqValue);
    typeAddress(dialog->addressField(1944), QStringLiteral("10.0.1.1"));
    typeAddress(dialog->addressField(1945), QStringLiteral("10.0.1.11"));
    typeAddress(dialog->addressField(1946), QStringLiteral("10.0.1.12"));
    // Without this the untouched third slot would also be checked, and its zero address would stop
    // the dialog before it registered anything.
    QTest::mouseClick(dialog->slotBox(2), Qt::LeftButton);
    pressOk();

    // Slot 2 reaches the limit: slot 1's receiver goes back out through the device list.
    std::vector<linktest::Received> withdrawn;
    for (const auto& m : frame->deviceList.of(linkmsg::WM_DEVICE_LIST_CHANGED))
        if (m.wParam == platform::WParam(kDeviceListRemove))
            withdrawn.push_back(m);
    ASSERT_EQ(withdrawn.size(), 1u);
    EXPECT_EQ(std::uint32_t(withdrawn[0].lParam), netAddress(10, 0, 1, 11));
    // The base unit is registered after its slot receivers, so a refused receiver means it is
    // never reached.
    EXPECT_EQ(g_baseUnitCount, 0);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(DeviceAddTest, ReceiverAndRemoteUnitAreRegisteredWithTheChosenModel)
{
    open();
    dialog->modelCombo()->setCurrentIndex(dialog->modelCombo()->findData(int(kModelDezM08CK)));
    // 254 is the highest last field accepted, next to the refused 255; the remote unit below uses
    // the lowest, 1.
    typeAddress(dialog->addressField(1944), QStringLiteral("192.168.0.254"));
    pressOk();
    // Accepting hides the dialog but the fixture still owns it, so its result and combos can be
    // read afterwards.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(g_receiverCount, 1);
    EXPECT_EQ(frame->data.Devices().FindReceiver(netAddress(192, 168, 0, 254))->modelCode, kModelDezM08CK);
    // The portable model is never offered on its own.
    EXPECT_EQ(dialog->modelCombo()->findData(int(kModelDezH07CK)), -1);

    open();
    chooseKind(CDeviceAdd::kKindZavValue);
    EXPECT_EQ(dialog->modelCombo()->currentText(), QStringLiteral("ZAV-51"));
    typeAddress(dialog->addressField(1944), QStringLiteral("192.168.0.1"));
    pressOk();
    EXPECT_EQ(g_remoteUnitCount, 1);
}

TEST_F(DeviceAddTest, OtherRegionsUseOneFieldAndTheRadioChoice)
{
    g_location = 2;
    open();
    EXPECT_EQ(dialog->size(), CDeviceAdd::kSizeOther);
    // addressField returns null for an id that the current layout lacks; this layout's single
    // entry is 1059.
    EXPECT_EQ(dialog->addressField(1944), nullptr);
    saveScreenshot(*dialog, QStringLiteral("DeviceAdd_other"));
    // 224 is the first value above the allowed range, so this tests the boundary itself.
    typeAddress(dialog->addressField(1059), QStringLiteral("224.0.0.1"));
    pressOk();
    EXPECT_EQ(lastText(), QStringLiteral("IP Address(Field1) MSByte Error.\n224 is not a valid entry.\nPlease specify "
                                         "a value between 1 and 223."));
    EXPECT_EQ(dialog->addressField(1059)->field(0), 223);
    typeAddress(dialog->addressField(1059), QStringLiteral("10.0.0.7"));
    // The radio button stands in for the kind combo here; the counts below show that it alone
    // decides which table grows.
    dialog->remoteUnitRadio()->setChecked(true);
    pressOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(g_remoteUnitCount, 1);
    EXPECT_EQ(g_receiverCount, 0);
}

TEST(FormatDecimal3Test, ThreeDecimals)
{
    char out[20];
    // 470.125 is exact in binary, so the expected text does not depend on rounding. The second
    // value shows that the sign is kept and zeros are padded.
    FormatDecimal3(470.125, out);
    EXPECT_STREQ(out, "470.125");
    FormatDecimal3(-1.0, out);
    EXPECT_STREQ(out, "-1.000");
}
