/*
 * Drives the display settings dialog by real mouse clicks and key presses, and follows each choice
 * through the main chart to its eleven sub charts, the view and frame messages, and the ini file.
 * A choice takes effect at once in all the charts, while the file is checked after the dialog
 * closes. The live and file modes have separate keys, so closing in one mode must leave the
 * other's key alone.
 */
#include "ChartFormFixture.h"

#include "config/Config.h"
#include "platform/IniFile.h"
#include "rfchart/SRDisplaySetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

class DisplaySetting : public ChartFormFixture {
protected:
    DisplaySetting()
    {
        // The temporary folder is a member, so it already exists when this body runs.
        setConfigFilePath(dir.filePath(QStringLiteral("DOD_AD.ini")));
    }
    // A destructor body runs before the members are destroyed, so the path stops pointing into the
    // folder before the folder is deleted.
    ~DisplaySetting() override { setConfigFilePath(QString()); }

    template <class W>
    static W* control(CSRDisplaySetting* dialog, int id)
    {
        // The dialog's controls carry their decimal id as object name. A wrong id or widget type
        // gives null, which the callers do not check.
        return dialog->findChild<W*>(QString::number(id));
    }

    // A main chart with its eleven sub charts, as a view wires them.
    void makeView(int mode)
    {
        // The main chart comes first because each sub chart borrows its channel list. Handles are
        // collected in index order, so position i in the list is sub chart i.
        main = makeForm(mode);
        std::vector<platform::Handle> raw;
        for (int i = 0; i < Form::kSubCharts; ++i) {
            subs.push_back(makeForm(mode, i));
            subs.back()->SetDataList(main->channelList());
            raw.push_back(subs.back()->handle());
        }
        main->sync().SetSubCharts(raw);
    }

    QTemporaryDir dir;
    std::unique_ptr<Form> main;
    // Declared after the main chart and so destroyed before it, which keeps the borrowed channel
    // list alive as long as the sub charts exist.
    std::vector<std::unique_ptr<Form>> subs;
};

TEST_F(DisplaySetting, TheViewChoiceEnablesItsGroupAndAnUnchangedChoiceSendsNothing)
{
    makeView(Form::LiveMode);
    main->displayPart().OpenDisplaySettings();
    CSRDisplaySetting* dialog = main->displayPart().displaySettingDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->size(), QSize(330, 555));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ZU Radav Orevize"));
    for (int id : {1635, 1636, 1637})
        EXPECT_TRUE(control<QCheckBox>(dialog, id)->isEnabled());

    // Messages from opening the dialog are dropped, so the count below covers the next click
    // alone.
    frame.views[1].received.clear();
    QTest::mouseClick(control<QRadioButton>(dialog, 1633), Qt::LeftButton);
    EXPECT_EQ(main->displayPart().displayOptions(), DisplayOptions::fromWord(DisplayOptions::kDefaultWord))
        << "the selected radio button reports nothing";
    EXPECT_EQ(frame.views[1].count(SyncRefreshed), 0);

    QTest::mouseClick(control<QRadioButton>(dialog, 1638), Qt::LeftButton);
    EXPECT_TRUE(main->displayPart().displayOptions().detail());
    // Sub chart 10 is the last of the eleven, so the choice has gone through the whole list.
    EXPECT_TRUE(subs[10]->displayPart().displayOptions().detail()) << "passed on to the sub charts";
    // Detail turns off the Overview boxes and leaves only the first group of its own, 1640 to
    // 1642, usable. The other group stays off until 1643 is chosen.
    for (int id : {1635, 1636, 1637, 1644, 1645, 1646})
        EXPECT_FALSE(control<QCheckBox>(dialog, id)->isEnabled()) << id;
    for (int id : {1640, 1641, 1642})
        EXPECT_TRUE(control<QCheckBox>(dialog, id)->isEnabled()) << id;

    QTest::mouseClick(control<QRadioButton>(dialog, 1643), Qt::LeftButton);
    EXPECT_TRUE(main->displayPart().displayOptions().individualMin());
    for (int id : {1640, 1641, 1642})
        EXPECT_FALSE(control<QCheckBox>(dialog, id)->isEnabled()) << id;
    for (int id : {1644, 1645, 1646})
        EXPECT_TRUE(control<QCheckBox>(dialog, id)->isEnabled()) << id;

    QTest::mouseClick(control<QRadioButton>(dialog, 1633), Qt::LeftButton);
    EXPECT_TRUE(control<QCheckBox>(dialog, 1636)->isEnabled());
    // A disabled box keeps its tick, so going back to Overview restores the earlier choice without
    // setting it again.
    EXPECT_TRUE(control<QCheckBox>(dialog, 1636)->isChecked()) << "Overview keeps its previous states";

    QTest::mouseClick(control<QCheckBox>(dialog, 1636), Qt::LeftButton);
    // Unticking the middle one of three boxes leaves 5, binary 101: each box is one bit and the
    // two outer ones stay set.
    EXPECT_EQ(main->displayPart().displayOptions()[DisplayOptions::OverviewCurves], 5);
    EXPECT_EQ(subs[0]->displayPart().displayOptions()[DisplayOptions::OverviewCurves], 5);
}

TEST_F(DisplaySetting, ArrowKeysStayInsideARadioGroupAndOffCheckBoxes)
{
    makeView(Form::FileMode);
    main->displayPart().OpenDisplaySettings();
    CSRDisplaySetting* dialog = main->displayPart().displaySettingDialog();
    auto* detail = control<QRadioButton>(dialog, 1638);
    // Focus alone selects nothing; the options change only if the arrow key moves the selection.
    detail->setFocus();
    QTest::keyClick(detail, Qt::Key_Right);
    EXPECT_FALSE(main->displayPart().displayOptions().detail());
    // On a check box the arrow key must change neither the box nor a neighbouring group, so the
    // options still equal the default word.
    QTest::keyClick(control<QCheckBox>(dialog, 1635), Qt::Key_Down);
    EXPECT_EQ(main->displayPart().displayOptions(), DisplayOptions::fromWord(DisplayOptions::kDefaultWord));
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "Enter does not close";
}

TEST_F(DisplaySetting, TimeRelabelsEveryChartAndCloseWritesTheModesKeyOnce)
{
    makeView(Form::LiveMode);
    CXListBox& list = *main->channelList();
    list.AddChannelRow(0, QStringLiteral("rx [CH-1]"), std::int32_t(kAddress), channel, QStringLiteral("rx_CH1"));
    const int slot = list.GetRowSlot(0);
    fillSlot(list, slot, 400);
    list.SlotData(slot).setRowState(SrRowCapturing);
    main->chartWindow().RefreshChart();
    // Each sub chart is pointed at the same slot, so there is something to relabel; chart 3 then
    // stands for the eleven.
    for (auto& sub : subs)
        sub->sync().ShowSlotInChart(slot);
    ASSERT_EQ(subs[3]->model().chartedSlot(), slot);
    subs[3]->chartWindow().RefreshChart();
    // A label must be there before the change, or the comparison below would not prove a
    // relabelling.
    ASSERT_FALSE(main->chartWindow().timeLabels()[2].isEmpty());

    main->displayPart().OpenDisplaySettings();
    CSRDisplaySetting* dialog = main->displayPart().displaySettingDialog();
    control<QComboBox>(dialog, 1649)->setCurrentIndex(1);
    // 00:05:39 is 339 seconds, a time counted within the 400 filled samples and not a time of day.
    EXPECT_EQ(main->chartWindow().timeLabels()[2], QStringLiteral("00:05:39"));
    EXPECT_EQ(subs[3]->chartWindow().timeLabels()[2], QStringLiteral("00:05:39"));
    for (auto& sub : subs)
        EXPECT_EQ(sub->displayPart().displayOptions()[DisplayOptions::TimeLabels], 1);
    EXPECT_EQ(frame.frames[1].count(SyncHeaderTexts), 1);

    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("2")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(frame.frames[1].count(SyncDisplaySettingClosed), 1);
    const QString ini = configFilePath();
    EXPECT_EQ(platform::IniFile::readString(ini, QStringLiteral("General"), QStringLiteral("DisplaySettingInZURadavOrevize"), {}),
              QString::number(DisplayOptions::kDefaultWord | 16));
    // The fallback "none" comes back only if the file mode's key was not written.
    EXPECT_EQ(platform::IniFile::readString(ini, QStringLiteral("General"), QStringLiteral("DisplaySettingInREDodevEduvadad"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_EQ(g_zuRadavOrevizeItems, DisplayOptions::kDefaultWord | 16);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Counted in the raw file text, as a keyed read could not reveal the key being written twice
    // or the other mode's key beside it.
    EXPECT_EQ(file.readAll().count("DisplaySetting"), 1) << "the key of the mode, once";
}

TEST_F(DisplaySetting, DetailIndividualMinAndQlOffAreStoredAsOneLessThanTheDefault)
{
    makeView(Form::FileMode);
    main->displayPart().OpenDisplaySettings();
    CSRDisplaySetting* dialog = main->displayPart().displaySettingDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("RE Dodev Eduvadad"));
    QTest::mouseClick(control<QRadioButton>(dialog, 1638), Qt::LeftButton);
    QTest::mouseClick(control<QRadioButton>(dialog, 1643), Qt::LeftButton);
    control<QComboBox>(dialog, 1647)->setCurrentIndex(0);
    // Escape closes the dialog and stores the options just like its button, whereas Enter does
    // neither.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // In binary the stored number ends in 011, where one more would end in 100. The two choices
    // switched on add 1 and 2 and the one switched off takes away 4, so three changes come to a
    // difference of only one.
    EXPECT_EQ(platform::IniFile::readString(configFilePath(), QStringLiteral("General"),
                                            QStringLiteral("DisplaySettingInREDodevEduvadad"), {}),
              QStringLiteral("33489131"));
}

} // namespace
