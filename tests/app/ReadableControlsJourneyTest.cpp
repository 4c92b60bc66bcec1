// What a user must be able to read in the program's own frame: where the
// focus is on the themed picture buttons and on the property window's page
// tabs, the RF chart dialogs' buttons and folder, and the scan parameters'
// band table with its frame.
#include "DialogDriver.h"
#include "EmulatedSystemFixture.h"
#include "common/Contrast.h"
#include "common/DeviceListClicks.h"
#include "common/FocusMark.h"
#include "common/RecordedChartFile.h"
#include "common/Screenshot.h"
#include "link/LinkFixture.h"

#include "app/PaneIds.h"
#include "controls/DarkTheme.h"
#include "controls/ThemeButton.h"
#include "devconfig/QKVProPertyDlg.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"
#include "platform/Paths.h"
#include "rfchart/MarkNameInput.h"
#include "rfchart/SRAutoSaveSetting.h"
#include "rfchart/SrProgressDialog.h"
#include "rfchart/StatusEditorList.h"
#include "rfchart/StatusRecoderFrame.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SpectrumAnalyzerForm.h"

#include <QAbstractTextDocumentLayout>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>

namespace {

using linktest::net;
using linktest::waitFor;

// A whole dotted edge: no gap between its dots (nor at its ends) longer
// than the pen's own spaces.
bool wholeEdge(const QImage& mask, QPoint from, QPoint step, int length)
{
    int gap = 0, longest = 0;
    for (int i = 0; i < length; ++i) {
        const QPoint p = from + step * i;
        gap = mask.pixelIndex(p.x(), p.y()) ? 0 : gap + 1;
        longest = std::max(longest, gap);
    }
    return longest <= 3;
}

// A dark button whose caption reads: its face is dark like the dialogs'
// push buttons, its caption stands out from it (less for a disabled one).
void expectReadableDarkButton(QPushButton* b)
{
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_EQ(qobject_cast<CThemeButton*>(b), nullptr) << "a themed button";
    const CaptionInk caption = ReadCaption(b->grab().toImage(), b->rect().adjusted(3, 3, -3, -3));
    EXPECT_LT(caption.face.lightness(), 80) << "face " << caption.face.name().toStdString();
    EXPECT_GE(caption.contrast, b->isEnabled() ? 4.5 : 3.0)
        << caption.ink.name().toStdString() << " on " << caption.face.name().toStdString();
}

class ReadableControlsJourney : public EmulatedSystemTest {
protected:
    void SetUp() override
    {
        EmulatedSystemTest::SetUp();
        // The look the program's start gives itself.
        theme::applyDarkTheme(*qApp);
    }
    void goOnline()
    {
        click(CXToolBar::kOnline);
        ASSERT_EQ(g_online, 1);
    }
    CTreeDeviceForm& deviceList()
    {
        auto* list = dynamic_cast<CTreeDeviceForm*>(frame->paneWindow(pane::DeviceList));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    static void showActive(QWidget& w)
    {
        w.show();
        w.raise();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // The user's Tab until `target` has the focus.
    static void tabTo(QWidget* target)
    {
        for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), target);
    }
};

} // namespace

// The device list's buttons show where the focus is as the user moves
// through them with Tab, the picture-only + as the captioned Search: every
// pixel of the mark stands out from the face it is drawn on.
TEST_F(ReadableControlsJourney, TabShowsTheFocusOnTheDeviceListsPictureButtons)
{
    startSystem();
    startProgram();
    goOnline();
    ASSERT_NO_FATAL_FAILURE(showActive(*frame)); // back from the online switch's progress box
    CTreeDeviceForm& list = deviceList();
    // From the remote units' list on, as the user tabs.
    QTreeWidget* remotes = list.remoteUnitTree();
    QTest::mouseClick(remotes->viewport(), Qt::LeftButton, {}, QPoint(20, remotes->viewport()->height() - 5));
    ASSERT_EQ(QApplication::focusWidget(), remotes);

    const struct Case {
        const char* name;
        int button;
    } cases[] = {{"add", CTreeDeviceForm::kAdd}, {"search", CTreeDeviceForm::kSearch}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CThemeButton* b = list.button(c.button);
        ASSERT_TRUE(b->isEnabled());
        ASSERT_NO_FATAL_FAILURE(tabTo(b));
        const QImage focused = b->grab().toImage();
        if (c.button == CTreeDeviceForm::kAdd)
            saveScreenshot(list, QStringLiteral("journey-device-list-add-button-focused"));
        QTest::keyClick(b, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), b);
        const QImage unfocused = b->grab().toImage();

        const MarkOnFace mark = CompareMarkWithFace(focused, unfocused);
        EXPECT_GE(mark.pixels, (b->width() + b->height()) / 2) << "a mark round the picture";
        EXPECT_EQ(mark.faint, 0) << "the weakest mark pixel's contrast with its face is " << mark.weakest;
    }
}

// The property window's page tabs: a tab focused by a click shows its mark
// whole on all four sides, clear of its bold caption; the "y" of "Utility"
// takes no edge away.
TEST_F(ReadableControlsJourney, EachPageTabShowsItsWholeFocusMark)
{
    startSystem();
    startProgram();
    goOnline();
    bool opened = false;
    drivers.push_back(DriveDialog<CQKVProPertyDlg>([&](CQKVProPertyDlg& window) {
        showActive(window);
        for (int page : {CQKVProPertyDlg::kPageUtility, CQKVProPertyDlg::kPageCh1, CQKVProPertyDlg::kPageCh2}) {
            auto* tab = window.findChild<CThemeButton*>(QString::number(page));
            ASSERT_NE(tab, nullptr);
            SCOPED_TRACE(tab->buttonText().toStdString());
            // What the window shows where the tab stands: a page over the
            // tab's last row would hide the mark's edge there.
            const auto seen = [&] { return window.grab(tab->geometry()).toImage(); };
            QTest::mouseClick(tab, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), tab);
            const QImage focused = seen();
            if (page == CQKVProPertyDlg::kPageUtility)
                saveScreenshot(window, QStringLiteral("journey-property-window-utility-tab-focused"));
            QTest::keyClick(tab, Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), tab);
            const QImage unfocused = seen();
            const QString caption = tab->buttonText();
            tab->SetButtonText(QString());
            const QImage blank = seen();
            tab->SetButtonText(caption);

            const MarkOnFace onFace = CompareMarkWithFace(focused, unfocused);
            const QRect m = onFace.area;
            ASSERT_FALSE(m.isEmpty()) << "no focus mark";
            EXPECT_TRUE(wholeEdge(onFace.mask, m.topLeft(), {1, 0}, m.width())) << "top edge";
            EXPECT_TRUE(wholeEdge(onFace.mask, m.bottomLeft(), {1, 0}, m.width())) << "bottom edge";
            EXPECT_TRUE(wholeEdge(onFace.mask, m.topLeft(), {0, 1}, m.height())) << "left edge";
            EXPECT_TRUE(wholeEdge(onFace.mask, m.topRight(), {0, 1}, m.height())) << "right edge";
            const FocusMark mark = CompareFocusMark(focused, unfocused, blank);
            EXPECT_EQ(mark.nearCaption, 0) << "mark pixels on or beside the caption";
            EXPECT_EQ(onFace.faint, 0);
        }
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("1803")), Qt::LeftButton);
    }, &opened));
    clickPropertyButtonOf(*frame, net(kRx[0]));
    EXPECT_TRUE(opened);
}

// The live chart's auto-save settings: Close and Browse are the dark push
// buttons of the program's other dialogs and read on their face, enabled or
// not; OFF and ON keep the chart's pictures; the default folder is shown
// whole, over as many lines as it needs.
TEST_F(ReadableControlsJourney, TheAutoSaveSettingsReadLikeTheOtherDialogs)
{
    // A user whose documents lie deep enough that the folder takes two lines.
    platform::setDocumentsFolderOverride(dir.filePath(QStringLiteral("home/sound-engineer/Documents")));
    startProgram();
    frame->panes().ShowPane(pane::ZuRadavOrevize);
    QWidget* live = frame->paneWindow(pane::ZuRadavOrevize);
    auto* save = live->findChild<CThemeButton*>(QString::number(CStatusRecoderFrame::IdSaveSettings));
    ASSERT_TRUE(save && save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    auto* dialog = live->findChild<CSRAutoSaveSetting*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(showActive(*dialog));
    ASSERT_TRUE(waitFor([&] { return g_autoSaveSettings.defaultFolder.size() > 0; }));

    const auto pushButton = [&](int id) { return dialog->findChild<QPushButton*>(QString::number(id)); };
    const auto themed = [&](int id) { return dialog->findChild<CThemeButton*>(QString::number(id)); };
    for (int id : {CSRAutoSaveSetting::IdOff, CSRAutoSaveSetting::IdOn}) {
        ASSERT_NE(themed(id), nullptr) << id;
        EXPECT_EQ(themed(id)->backgroundMode(), CThemeButton::Bitmap) << id;
    }
    ASSERT_FALSE(pushButton(CSRAutoSaveSetting::IdBrowse)->isEnabled()) << "the default folder is chosen";
    for (int id : {CSRAutoSaveSetting::IdClose, CSRAutoSaveSetting::IdBrowse})
        expectReadableDarkButton(pushButton(id));

    auto* folder = dialog->findChild<QPlainTextEdit*>(QString::number(CSRAutoSaveSetting::IdDefaultFolder));
    ASSERT_NE(folder, nullptr) << "a box of several lines";
    EXPECT_TRUE(folder->isReadOnly());
    EXPECT_EQ(folder->toPlainText(), g_autoSaveSettings.defaultFolder);
    ASSERT_GT(folder->fontMetrics().horizontalAdvance(folder->toPlainText()), folder->viewport()->width())
        << "a folder wider than the box";
    const QTextBlock block = folder->document()->firstBlock();
    EXPECT_GE(block.layout()->lineCount(), 2);
    EXPECT_EQ(folder->verticalScrollBar()->maximum(), 0) << "every line in view";
    EXPECT_LE(folder->document()->documentLayout()->documentSize().height(), folder->viewport()->height());
    saveScreenshot(*dialog, QStringLiteral("journey-rf-chart-auto-save-settings"));

    QTest::mouseClick(dialog->findChild<QRadioButton*>(QString::number(CSRAutoSaveSetting::IdCustom)), Qt::LeftButton);
    ASSERT_TRUE(pushButton(CSRAutoSaveSetting::IdBrowse)->isEnabled());
    expectReadableDarkButton(pushButton(CSRAutoSaveSetting::IdBrowse));
    QTest::mouseClick(pushButton(CSRAutoSaveSetting::IdClose), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

// Moved through with Tab, the auto-save settings' radio buttons and check
// box frame their label in a colour that stands out from the dark face.
TEST_F(ReadableControlsJourney, TabShowsTheFocusOnTheDialogsRadioButtonsAndCheckBoxes)
{
    startProgram();
    frame->panes().ShowPane(pane::ZuRadavOrevize);
    QWidget* live = frame->paneWindow(pane::ZuRadavOrevize);
    QTest::mouseClick(live->findChild<CThemeButton*>(QString::number(CStatusRecoderFrame::IdSaveSettings)),
                      Qt::LeftButton);
    auto* dialog = live->findChild<CSRAutoSaveSetting*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NO_FATAL_FAILURE(showActive(*dialog));
    for (int id : {CSRAutoSaveSetting::IdInterval, CSRAutoSaveSetting::IdDefault,
                   CSRAutoSaveSetting::IdClearAfterSaving}) {
        auto* b = dialog->findChild<QAbstractButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        SCOPED_TRACE(b->text().toStdString());
        ASSERT_NO_FATAL_FAILURE(tabTo(b));
        const QRect around = b->geometry().adjusted(-2, -2, 2, 2);
        const QImage focused = dialog->grab(around).toImage();
        if (id == CSRAutoSaveSetting::IdClearAfterSaving)
            saveScreenshot(*dialog, QStringLiteral("journey-rf-chart-auto-save-check-box-focused"));
        QTest::keyClick(b, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), b);
        const MarkOnFace mark = CompareMarkWithFace(focused, dialog->grab(around).toImage());
        EXPECT_GE(mark.pixels - mark.faint, 60) << "a frame round the label that stands out";
    }
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(CSRAutoSaveSetting::IdClose)), Qt::LeftButton);
}

// The file viewer's question before an edited file is closed: Save, Don't
// save and Cancel are the dialogs' dark push buttons, Save with the focus.
TEST_F(ReadableControlsJourney, TheEditedFilesQuestionHasTheDialogsButtons)
{
    startProgram();
    // A chart file as the live chart saves it.
    const QString file = dir.filePath(QStringLiteral("1_STAGE-L[CH-1]_510.125MHz_VOCAL_120000.srd2"));
    ASSERT_TRUE(WriteRecordedChartFile(*frame->devices().GetDataManager(), file));
    frame->panes().ShowPane(pane::ReDodevEduvadad);
    QWidget* files = frame->paneWindow(pane::ReDodevEduvadad);
    const auto frameButton = [&](int id) { return files->findChild<CThemeButton*>(QString::number(id)); };
    chosen = file;
    drivers.push_back([](QDialog& d) { // the loading chain runs under its progress box
        EXPECT_NE(dynamic_cast<SrProgressDialog*>(&d), nullptr) << d.windowTitle().toStdString();
        return d.exec();
    });
    QTest::mouseClick(frameButton(CStatusRecoderFrame::IdOpen), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return frameButton(CStatusRecoderFrame::IdMarkAll)->isEnabled(); })) << "the file open";

    // A mark on every file edits it.
    drivers.push_back([](QDialog& d) {
        auto* name = dynamic_cast<CMarkNameInput*>(&d);
        EXPECT_NE(name, nullptr) << d.windowTitle().toStdString();
        if (!name)
            return 0;
        name->edit()->setText(QStringLiteral("Scene 2"));
        name->accept();
        return name->result();
    });
    QTest::mouseClick(frameButton(CStatusRecoderFrame::IdMarkAll), Qt::LeftButton);

    bool asked = false;
    drivers.push_back(DriveDialog<CStatusEditorList>([&](CStatusEditorList& question) {
        showActive(question);
        const auto button = [&](int id) { return question.findChild<QPushButton*>(QString::number(id)); };
        EXPECT_EQ(QApplication::focusWidget(), button(CStatusEditorList::IdSave));
        saveScreenshot(question, QStringLiteral("journey-rf-chart-edit-data-are-left"));
        QTest::keyClick(button(CStatusEditorList::IdSave), Qt::Key_Tab); // the captions read unfocused
        for (int id : {CStatusEditorList::IdSave, CStatusEditorList::IdDontSave, CStatusEditorList::IdCancel})
            expectReadableDarkButton(button(id));
        QTest::mouseClick(button(CStatusEditorList::IdCancel), Qt::LeftButton);
    }, &asked));
    QTest::mouseClick(frameButton(CStatusRecoderFrame::IdClose), Qt::LeftButton);
    EXPECT_TRUE(asked) << "the edited file was named";
}

// The scan parameters' band table: the black line runs whole round it, and
// a click on a band's name and the arrow keys show no current cell in a
// table whose rows are never chosen.
TEST_F(ReadableControlsJourney, TheBandTableIsFramedWholeAndShowsNoCurrentCell)
{
    startSystem();
    startProgram();
    goOnline();
    frame->panes().ShowPane(pane::SpectrumAnalyzer);
    auto* analyzer = dynamic_cast<CSpectrumAnalyzerForm*>(frame->paneWindow(pane::SpectrumAnalyzer));
    ASSERT_NE(analyzer, nullptr);
    QTest::mouseClick(analyzer->findChild<QPushButton*>(QStringLiteral("1852")), Qt::LeftButton);
    CSAScanParameter& dialog = analyzer->scanParameterDialog();
    ASSERT_NO_FATAL_FAILURE(showActive(dialog));
    auto* bands = dialog.findChild<QTableWidget*>(QStringLiteral("1832"));
    ASSERT_NE(bands, nullptr);
    ASSERT_TRUE(waitFor([&] {
        return bands->rowCount() > 2 && dialog.receiverBox(0) && dialog.receiverBox(0)->count() > 1;
    })) << "the bands and their receivers";

    // The line lies one pixel outside the table on each side.
    const QImage face = dialog.grab().toImage();
    const QRect table = bands->geometry();
    const QRect line = table.adjusted(-1, -1, 1, 1);
    const auto notBlack = [&](QPoint from, QPoint step, int length) {
        int n = 0;
        for (int i = 0; i < length; ++i)
            n += face.pixelColor(from + step * i) != QColor(Qt::black) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(notBlack(line.topLeft(), {1, 0}, line.width()), 0) << "top";
    EXPECT_EQ(notBlack(line.bottomLeft(), {1, 0}, line.width()), 0) << "bottom";
    EXPECT_EQ(notBlack(line.topLeft(), {0, 1}, line.height()), 0) << "left";
    EXPECT_EQ(notBlack(line.topRight(), {0, 1}, line.height()), 0) << "right";

    // The band names as they show before and after the click and the keys.
    const auto names = [&] {
        QCoreApplication::processEvents();
        return bands->viewport()->grab(QRect(0, 0, bands->columnWidth(0), bands->viewport()->height())).toImage();
    };
    const QImage before = names();
    QTest::mouseClick(bands->viewport(), Qt::LeftButton, {}, bands->visualRect(bands->model()->index(1, 0)).center());
    EXPECT_NE(QApplication::focusWidget(), bands) << "the table takes no focus";
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Right})
        QTest::keyClick(QApplication::focusWidget(), key);
    const QImage after = names();
    saveScreenshot(dialog, QStringLiteral("journey-scan-parameter-after-a-click-on-a-band"));
    const QRect changed = CompareMarkWithFace(before, after).area;
    EXPECT_TRUE(changed.isEmpty()) << "a mark in the band names at " << changed.x() << "," << changed.y() << ", "
                                   << changed.width() << " x " << changed.height();
    EXPECT_TRUE(bands->selectionModel()->selectedIndexes().isEmpty());
    dialog.hide();
}
