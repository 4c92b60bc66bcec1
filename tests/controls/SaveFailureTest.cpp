// Telling a failed save: one box that names the file, and for INI keys the
// first failure stops the rest.
#include "controls/MessageBox.h"
#include "controls/SaveFailure.h"
#include "platform/IniFile.h"
#include "platform/ModalSeam.h"

#include "common/SmallDisk.h"

#include <gtest/gtest.h>

// Runs once on a full disk and once in a read-only folder. Both keys would fail, so a single
// message shows that the second was not tried or told after the first.
TEST(SaveFailure, AnIniKeyThatCannotBeWrittenIsToldOnceWithTheFilesName)
{
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        SmallDisk disk;
        ASSERT_TRUE(disk.ready()) << disk.error().toStdString();
        const QByteArray old = "[General]\nLocation=1\n";
        disk.write(QStringLiteral("DOD_AD.ini"), old);
        const QString ini = disk.path(QStringLiteral("DOD_AD.ini"));
        // Writes the value the file already has. This shows that the disk takes writes at first,
        // so the failure below is due to the step that follows.
        ASSERT_TRUE(WriteIniKeys(ini, {{QStringLiteral("General"), QStringLiteral("Location"), QStringLiteral("1")}}));
        ASSERT_TRUE(full ? disk.fill() : disk.makeReadOnly());

        platform::ModalSeam::Script script([](QDialog&) { return 1; });
        EXPECT_FALSE(WriteIniKeys(ini, {{QStringLiteral("General"), QStringLiteral("Location"), QStringLiteral("2")},
                                        {QStringLiteral("General"), QStringLiteral("Lock"), QStringLiteral("1")}}));
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_TRUE(script.messages().front().text.startsWith(QStringLiteral("Cannot save \"") + ini + "\": "))
            << script.messages().front().text.toStdString();
        EXPECT_EQ(script.messages().front().caption, QStringLiteral("Dezodazizevedar"));
        EXPECT_EQ(script.messages().front().icon, MsgIconError);
        // A failed save has to leave the old contents byte for byte and no half-written file
        // beside them.
        EXPECT_EQ(disk.read(QStringLiteral("DOD_AD.ini")), old);
        EXPECT_TRUE(disk.strayFiles({QStringLiteral("DOD_AD.ini")}).isEmpty());
    }
}
