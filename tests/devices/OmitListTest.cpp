// The omitted-address list editor and its two address dialogs: the table
// kept sorted, the refusals with their texts and captions, and deletion.
#include "RegistrationFixture.h"
#include "common/Screenshot.h"

#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "devices/IPAddrAdd.h"
#include "devices/IPAddrEdit.h"
#include "devices/IPAddrListEdit1.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <arpa/inet.h>

using namespace regtest;

namespace {

const QString kListCaption = QStringLiteral("Omit IP address list");

} // namespace

// The script set in SetUp plays the operator: it fills in the address dialogs and answers the
// message boxes that the editor opens. Tests then compare the visible rows with g_omitIps, so a
// list and a table that drift apart are noticed.
class OmitListTest : public RegistrationTest {
protected:
    // What the operator types into the next address dialog (each part one field).
    QStringList typed;
    // What the address dialog held on opening, taken before the script clears it. It shows whether
    // Edit passed in the selected entry.
    QString shownInEdit;
    // Answer to the delete question: 1 confirms, 2 declines.
    int questionAnswer = 1;

    void SetUp() override
    {
        RegistrationTest::SetUp();
        script.emplace([this](QDialog& d) {
            // The dialog opened by Edit has to pass this cast too, since the Edit test relies on
            // typed and shownInEdit.
            if (auto* add = dynamic_cast<CIPAddrAdd*>(&d)) {
                add->show();
                shownInEdit = IpAddressEdit::toDotted(add->addressField()->address());
                add->addressField()->ClearAddress();
                // Fewer than four parts leave the remaining fields blank; parts beyond the fourth
                // are ignored.
                for (int i = 0; i < typed.size() && i < 4; ++i)
                    QTest::keyClicks(add->addressField()->fieldEdit(i), typed[i]);
                // When the dialog refuses the address its result stays 0, and that is what the
                // editor gets back.
                QTest::mouseClick(add->okButton(), Qt::LeftButton);
                return add->result();
            }
            // Message boxes are told apart by their text; those without "Delete" in it are
            // answered with 1.
            return d.property("dezText").toString().contains(QStringLiteral("Delete")) ? questionAnswer : 1;
        });
        // The editor takes the frame's sockets, so it is made after the base SetUp and destroyed
        // before the base TearDown.
        editor = std::make_unique<CIPAddrListEdit1>(frame->sockets);
        editor->show();
    }
    void TearDown() override
    {
        editor.reset();
        RegistrationTest::TearDown();
    }

    void add(const QString& dotted)
    {
        // typed has to be set before the click, because the dialog is filled in and closed while
        // the click is being handled.
        typed = dotted.split(QLatin1Char('.'));
        QTest::mouseClick(editor->button(CIPAddrListEdit1::kAddId), Qt::LeftButton);
    }
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < editor->list()->count(); ++i)
            out << editor->list()->item(i)->text();
        return out;
    }
    // Pointers do not convert to integers, so these braces pick the iterator-range constructor and
    // copy the first g_omitIpCount entries.
    std::vector<std::uint32_t> table() const { return {g_omitIps, g_omitIps + g_omitIpCount}; }
    void select(int row) { editor->list()->setCurrentRow(row); }
    QString lastText() const { return shown().empty() ? QString() : shown().back().text; }

    std::unique_ptr<CIPAddrListEdit1> editor;
};

TEST_F(OmitListTest, EntriesAreKeptInHostOrderAndRefusedWhenTakenOrListed)
{
    saveScreenshot(*editor, QStringLiteral("OmitList_empty"));
    add(QStringLiteral("192.168.0.20"));
    add(QStringLiteral("192.168.0.3"));
    add(QStringLiteral("10.0.0.200"));
    EXPECT_EQ(rows(), (QStringList{"10.0.0.200", "192.168.0.3", "192.168.0.20"}));
    EXPECT_EQ(table(), (std::vector<std::uint32_t>{netAddress(10, 0, 0, 200), netAddress(192, 168, 0, 3),
                                                   netAddress(192, 168, 0, 20)}));
    EXPECT_TRUE(shown().empty());
    saveScreenshot(*editor, QStringLiteral("OmitList_three"));

    ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterReceiver(netAddress(10, 0, 0, 1), false, 3));
    const BaseUnitSlotEntry none[3];
    ASSERT_TRUE(registration(RegistrationPath::ManualAdd).RegisterBaseUnit(netAddress(10, 0, 0, 2), none));
    // Taken after the registrations, so that only boxes shown by the editor are counted below.
    const std::size_t before = shown().size();
    add(QStringLiteral("10.0.0.1"));
    EXPECT_EQ(lastText(),
              QStringLiteral("Inputted IP Address exist already in DEZ/ZAV IP List\nPlease input another IP Address."));
    EXPECT_EQ(shown().back().caption, kListCaption);
    EXPECT_EQ(shown().back().icon, MsgIconInformation);
    add(QStringLiteral("192.168.0.3"));
    EXPECT_EQ(lastText(),
              QStringLiteral("Inputted IP Address exists already in Omit IP List\nPlease input another IP Address."));
    EXPECT_EQ(shown().size(), before + 2);
    // A base unit's address is not tested.
    add(QStringLiteral("10.0.0.2"));
    EXPECT_EQ(shown().size(), before + 2);
    EXPECT_EQ(g_omitIpCount, 4);
}

TEST_F(OmitListTest, TheAddressDialogChecksFieldsWithItsOwnCaptions)
{
    struct Case {
        const char* typed;
        QString text;
        QString caption;
        // Field whose value is checked after the refusal, or -1 when no field is corrected.
        int field;
        int proposed;
    };
    // A refused field is left holding the upper end of its range, even when the entry was too low:
    // 0 becomes 223 in the first field, 255 becomes 254 in the fourth. An empty field is a
    // different refusal, with its own caption.
    const Case cases[] = {
        {"0.1.2.3", "IP Address(Field1) MSByte Error.\n0 is not a valid entry.\nPlease specify a value between 1 and 223.",
         "Add IP Address", 0, 223},
        {"10.0.0.255",
         "IP Address(Field4) LSByte Error.\n255 is not a valid entry.\nPlease specify a value between 1 and 254.",
         "Add IP Address", 3, 254},
        {"10.0..5", "Input IP Address.", "Add a new device", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CIPAddrAdd dialog;
        dialog.show();
        // split keeps empty parts, so "10.0..5" still gives four entries, the third one empty, and
        // parts[i] stays in range.
        const QStringList parts = QString::fromLatin1(c.typed).split(QLatin1Char('.'));
        dialog.addressField()->ClearAddress();
        for (int i = 0; i < 4; ++i)
            QTest::keyClicks(dialog.addressField()->fieldEdit(i), parts[i]);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(lastText(), c.text);
        EXPECT_EQ(shown().back().caption, c.caption);
        EXPECT_EQ(shown().back().icon, MsgIconError);
        EXPECT_EQ(dialog.result(), 0);
        if (c.field >= 0) {
            EXPECT_EQ(dialog.addressField()->field(c.field), c.proposed);
        }
    }
    EXPECT_EQ(g_omitIpCount, 0);
}

TEST_F(OmitListTest, EditReplacesTheSelectedEntryAndRefusesAnUnchangedOne)
{
    // The list is empty, so no row can be selected, and the message about the empty list comes
    // ahead of the one asking for a selection.
    select(0);
    QTest::mouseClick(editor->button(CIPAddrListEdit1::kEditId), Qt::LeftButton);
    EXPECT_EQ(lastText(), QStringLiteral("There is no IP Address."));
    add(QStringLiteral("10.0.0.5"));
    add(QStringLiteral("10.0.0.9"));
    editor->list()->clearSelection();
    // clearSelection leaves the current item in place, so that is dropped as well; the editor then
    // finds neither.
    editor->list()->setCurrentItem(nullptr);
    QTest::mouseClick(editor->button(CIPAddrListEdit1::kEditId), Qt::LeftButton);
    EXPECT_EQ(lastText(), QStringLiteral("Please select one from IP Address list."));
    EXPECT_EQ(shown().back().caption, kListCaption);

    // Row 1 is 10.0.0.9. Typing it again is refused because the entry being edited counts as
    // listed already.
    select(1);
    typed = QStringList{"10", "0", "0", "9"};
    QTest::mouseClick(editor->button(CIPAddrListEdit1::kEditId), Qt::LeftButton);
    EXPECT_EQ(shownInEdit, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(lastText(), QStringLiteral("Inputted IP Address exists already in Omit List\nPlease input another IP "
                                         "Address."));

    select(1);
    typed = QStringList{"10", "0", "0", "1"};
    QTest::mouseClick(editor->button(CIPAddrListEdit1::kEditId), Qt::LeftButton);
    EXPECT_EQ(rows(), (QStringList{"10.0.0.1", "10.0.0.5"}));
}

TEST_F(OmitListTest, DeleteAsksFirstAndKeepsTheRestInOrder)
{
    for (const char* a : {"10.0.0.1", "10.0.0.2", "10.0.0.3"})
        add(QString::fromLatin1(a));
    select(1);
    questionAnswer = 2;
    QTest::mouseClick(editor->button(CIPAddrListEdit1::kDeleteId), Qt::LeftButton);
    EXPECT_EQ(lastText(), QStringLiteral("Delete selected Omit IP Address OK?"));
    EXPECT_EQ(shown().back().icon, MsgIconQuestion);
    EXPECT_EQ(g_omitIpCount, 3);

    // Declining kept the selection, so the second click deletes the same row without selecting it
    // again.
    questionAnswer = 1;
    QTest::mouseClick(editor->button(CIPAddrListEdit1::kDeleteId), Qt::LeftButton);
    EXPECT_EQ(rows(), (QStringList{"10.0.0.1", "10.0.0.3"}));
    EXPECT_EQ(table(), (std::vector<std::uint32_t>{netAddress(10, 0, 0, 1), netAddress(10, 0, 0, 3)}));
    // The entries move up and the freed place is zeroed. table() ends at the count, so that place
    // is read directly.
    EXPECT_EQ(g_omitIps[2], 0u);
}

TEST_F(OmitListTest, AFullTableRefusesAnotherAddressAndWritesNothingBeyondIt)
{
    for (int i = 0; i < kAddressTableSize; ++i)
        g_omitIps[i] = netAddress(10, 1, std::uint8_t(i / 200), std::uint8_t(i % 200 + 1));
    g_omitIpCount = kAddressTableSize;
    const std::vector<std::uint32_t> before = table();
    // Valid and not in the table, whose entries start with 10.1, so the full table is what causes
    // the refusal.
    add(QStringLiteral("10.9.9.9"));
    EXPECT_EQ(shown().back().caption, kListCaption);
    EXPECT_EQ(g_omitIpCount, kAddressTableSize);
    EXPECT_EQ(table(), before);
}
