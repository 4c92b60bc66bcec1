// Cell interface, the shared number helpers and the texts they show.
#include "GridFixture.h"
#include "controls/DarkTheme.h"
#include "controls/XListHeaderView.h"
#include "controls/XListHelpers.h"
#include "controls/XListInkAtlas.h"
#include <QFontMetrics>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>

TEST(GridHelpers, RoundToStep)
{
    struct Case { int value, step, expected; };
    const Case cases[] = {{-7, 5, -5}, {5, 10, 10}, {7, 3, 6}, {8, 3, 9}, {10, 3, 9}, {99, 3, 99},
                          {0, 3, 0}, {-8, 5, -5}, {4, 10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundToStep(c.value, c.step), c.expected) << c.value << " step " << c.step;
}

TEST(GridHelpers, LcfValueToIndex)
{
    const std::uint8_t table[] = {0, 16, 20, 24}; // OFF, 80, 100, 120 Hz
    struct Case { int hz, expected; };
    const Case cases[] = {{0, 0}, {-5, 0}, {90, 2}, {80, 1}, {100, 2}, {75, 1}, {119, 3}, {500, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(LcfValueToIndex(c.hz, 3, table), c.expected) << c.hz;
    // A frequency that rounds to no entry gives 0.
    const std::uint8_t gappy[] = {10, 13, 30, 40};
    EXPECT_EQ(LcfValueToIndex(80, 3, gappy), 0);
    // A range claiming more entries than the table holds never reads past it.
    EXPECT_EQ(LcfValueToIndex(1000, 20, table), 3);
}

TEST(GridHelpers, Ampersands)
{
    EXPECT_EQ(DoubleAmpersands("R&D && co"), "R&&D &&&& co");
    EXPECT_EQ(RemoveAmpersandPrefixes("R&&D"), "R&D");
    EXPECT_EQ(RemoveAmpersandPrefixes("R&D"), "RD");
    EXPECT_EQ(RemoveAmpersandPrefixes(DoubleAmpersands("a&b&&c&")), "a&b&&c&");
}

TEST(GridCells, SetItemTextSkipsUnchangedExceptReceiverName)
{
    auto grid = makeGrid(3, 3, false);
    EXPECT_EQ(grid->SetItemText(0, 5, "A1"), 1);
    EXPECT_EQ(grid->SetItemText(0, 5, "A1"), 0);
    EXPECT_EQ(grid->SetItemText(0, 2, "MIC"), 1);
    EXPECT_EQ(grid->SetItemText(0, 2, "MIC"), 1); // "Receiver Name" is always rewritten
    EXPECT_EQ(grid->SetItemText(9, 2, "x"), 0);
    EXPECT_EQ(grid->SetItemText(0, 48, "x"), 0);
    // Ampersands: stored doubled, read back exactly as given.
    EXPECT_EQ(grid->SetItemText(1, 5, "R&D"), 1);
    EXPECT_EQ(grid->GetStoredText(1, 5), "R&&D");
    EXPECT_EQ(grid->GetCellText(1, 5), "R&D");
    EXPECT_EQ(grid->SetItemText(1, 5, "R&D"), 1); // stored doubled, so never equal
    // Stored as given: a single ampersand is lost when read.
    const QString raw = "A&B";
    grid->SetCellButton(1, 6, &raw, "...");
    EXPECT_EQ(grid->GetCellText(1, 6), "AB");
    EXPECT_EQ(grid->SetItemTextAndColors(1, 7, &raw, 0x111111, 0x222222), 1);
    EXPECT_EQ(grid->GetCellText(1, 7), "AB");
}

TEST(GridCells, Colours)
{
    auto grid = makeGrid(2, 2, false);
    grid->SetItemText(0, 36, "NO FUNCTION");
    EXPECT_EQ(grid->SetCellColors(0, 36, xlist::kFailedText, xlist::kFailedBack), 0);
    EXPECT_EQ(grid->GetCell(0, 36)->textColor, xlist::kEnabledText);
    EXPECT_EQ(grid->GetCell(0, 36)->failed, 0);

    EXPECT_EQ(grid->SetCellColors(0, 37, xlist::kFailedText, xlist::kFailedBack), 1);
    EXPECT_EQ(grid->GetCell(0, 37)->failed, 1);
    EXPECT_EQ(grid->SetCellColors(0, 37, xlist::kFailedText, xlist::kFailedBack), 0);
    grid->EnableCell(0, 37, 0);
    EXPECT_EQ(grid->IsCellEnabled(0, 37), 0);
    EXPECT_EQ(grid->GetCell(0, 37)->backColor, xlist::kFailedBack);
    grid->EnableCell(0, 38, 0);
    EXPECT_EQ(grid->GetCell(0, 38)->backColor, xlist::kDisabledBack);
    EXPECT_EQ(grid->GetCell(0, 38)->textColor, xlist::kDisabledText);

    // Unchanged colours: nothing changes, not even the text.
    grid->SetItemText(1, 5, "old");
    const QString text = "new";
    EXPECT_EQ(grid->SetItemTextAndColors(1, 5, &text, xlist::kEnabledText, xlist::kEnabledBack), 0);
    EXPECT_EQ(grid->GetCellText(1, 5), "old");
}

TEST(GridCells, SpinTexts)
{
    auto grid = makeGrid(1, 1, false);
    const std::uint8_t lcf[] = {0, 16, 20, 24};
    struct Case { int column, value; const char* unit; const char* shown; };
    const Case cases[] = {{32, 12, "dB", "12dB"}, {41, 2, "Hz", "100Hz"}, {41, 0, "Hz", "OFF"}, {40, 3, "V", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(grid->SetCellSpinEdit(0, c.column, 1, "", 0, 21, c.value, 3, c.unit, lcf, 2), 1);
        EXPECT_EQ(grid->GetCellText(0, c.column), c.shown) << c.column << " " << c.unit;
    }
    // Without a range the given text is shown.
    grid->SetCellSpinEdit(0, 5, 1, "PLAIN", -1, -1, 0, 0, "", {}, -1);
    EXPECT_EQ(grid->GetCellText(0, 5), "PLAIN");
    EXPECT_EQ(grid->GetCell(0, 5)->textLimit, 16);
    EXPECT_EQ(grid->GetCell(0, 0)->plainRow, 0);
    EXPECT_EQ(grid->SetSpinValue(0, 32, -1), 0);
    EXPECT_EQ(grid->SetSpinValue(0, 32, 6), 1);
    EXPECT_EQ(grid->GetCell(0, 32)->spinValue, 6);
}

TEST(GridCells, CombosRowsAndColumns)
{
    auto grid = makeGrid(4, 2, false);
    const QStringList first{"A", "B", "C"};
    const std::vector<int> firstValues{1, 2, 3};
    const QStringList second{"X", "Y"};
    const std::vector<int> secondValues{7, 8};
    grid->SetCellCombo(0, 36, &first, 1, 1, &firstValues, 1);
    EXPECT_EQ(grid->GetCellText(0, 36), "B");
    grid->SetCellCombo(0, 36, &second, 1, 0, &secondValues, 0);
    EXPECT_EQ(grid->GetComboCount(0, 36), 2);
    EXPECT_EQ(grid->GetCell(0, 36)->values, secondValues);
    EXPECT_EQ(grid->GetCellText(0, 36), "NO DATA");
    EXPECT_EQ(grid->GetComboString(0, 36, 5), "");

    EXPECT_EQ(grid->SetColumn2Combo(1, 3, first, nullptr), 0);
    const std::vector<ValueRecord> recs{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(grid->SetColumn2Combo(1, 2, first, &recs), 1);
    EXPECT_EQ(grid->FindColumn2ComboIndex(1), 2);

    EXPECT_EQ(grid->FindRowByObject(grid->GetRowObject(1)), 1);
    EXPECT_EQ(grid->FindLastObjectRow(), 1);
    EXPECT_EQ(grid->ShowColumn("no such heading", 0), 0);
    EXPECT_EQ(grid->ShowColumn("Col5", 0), 1);
    EXPECT_EQ(grid->GetColumnWidth(5), 0);
    EXPECT_EQ(grid->ShowColumn("Col5", 1), 1);
    EXPECT_EQ(grid->GetColumnWidth(5), 30);

    // Only rows with special cells are reset.
    grid->SetItemText(2, 5, "keep");
    grid->SetItemText(3, 5, "drop");
    grid->SetCellButton(3, 43, nullptr, "Reset");
    grid->ResetEditedRows();
    EXPECT_EQ(grid->GetCellText(2, 5), "keep");
    EXPECT_EQ(grid->GetCellText(3, 5), "");
    EXPECT_EQ(grid->GetCell(3, 43)->button, 0);
    EXPECT_EQ(grid->GetItemCount(), 4);
}

namespace {
void askTip(CXListCtrl& grid, const QPoint& at)
{
    QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &help);
}
} // namespace

TEST(GridCells, TextWiderThanItsColumnIsElidedAndToldInFull)
{
    auto grid = makeGrid(2, 2);
    grid->SetColumnWidth(5, 60);
    QRect cell;
    ASSERT_TRUE(grid->GetCellRect(0, 5, &cell));
    // The text area of a left-aligned cell: 4 pixels in on the left, 4 in all.
    const QString full = QStringLiteral("NO FUNCTION");
    const QString elided = QFontMetrics(grid->font()).elidedText(full, Qt::ElideRight, cell.width() - 8);
    ASSERT_NE(elided, full);
    ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
    auto shot = [&] {
        grid->viewport()->repaint();
        return grid->viewport()->grab(cell).toImage();
    };
    grid->SetItemText(0, 5, full);
    const QImage shown = shot();
    grid->SetItemText(0, 5, elided);
    EXPECT_EQ(shot(), shown) << "the cell shows the text cut at a letter with an ellipsis";
    grid->SetItemText(0, 5, full);
    EXPECT_EQ(grid->GetCellText(0, 5), full) << "the stored text stays whole";

    askTip(*grid, cell.center());
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), full);
    QToolTip::hideText();

    // A text that fits has no tip of its own.
    grid->SetItemText(1, 5, QStringLiteral("ON"));
    QRect fits;
    ASSERT_TRUE(grid->GetCellRect(1, 5, &fits));
    askTip(*grid, fits.center());
    EXPECT_NE(QToolTip::text(), QStringLiteral("ON"));
}

// A new font lays the cells' texts out again, elided ones included: the grid
// looks as one that had the font from the start.
TEST(GridCells, ANewFontLaysTheTextsOutAgain)
{
    QFont larger = QApplication::font();
    larger.setPointSize(larger.pointSize() + 4);
    auto filled = [] {
        auto grid = makeGrid(3, 3);
        grid->SetColumnWidth(2, 90);
        for (int r = 0; r < 3; ++r)
            for (int c = 1; c < 8; ++c)
                grid->SetItemText(r, c, c == 2 ? QStringLiteral("NO FUNCTION") : QStringLiteral("%1dB").arg(r * c));
        return grid;
    };
    auto changed = filled();
    changed->viewport()->repaint();
    changed->setFont(larger);
    auto fresh = filled();
    fresh->setFont(larger);
    for (int paint = 0; paint < 2; ++paint)
        EXPECT_EQ(changed->viewport()->grab().toImage(), fresh->viewport()->grab().toImage()) << "paint " << paint;
}

// Cell texts are copied from cached pictures of text on background; each
// must match the text drawn directly, pixel for pixel, also after a change.
TEST(GridCells, TextPicturesMatchDirectDrawing)
{
    auto grid = makeGrid(12, 8);
    grid->painter().SetPropertyListMode(true);
    grid->painter().SetGridLines(true);
    grid->SetColumnWidth(0, 64); // labels longer than their room are cut
    grid->SetColumnWidth(5, 60);
    for (int r = 0; r < 12; ++r) {
        const QString label = r % 3 ? QStringLiteral("VOCAL LEAD") : QStringLiteral("G");
        grid->SetItemText(r, 0, QStringLiteral("%1 CH1 %2").arg(r + 1).arg(label));
        for (int c = 1; c < 48; ++c) {
            const QString text = c == 5 ? QStringLiteral("NO FUNCTION") : c % 4 == 0 ? QStringLiteral("-%1dB").arg(r)
                                                                                  : QStringLiteral("V%1j").arg(c);
            grid->SetItemText(r, c, text);
            if ((r + c) % 5 == 0)
                grid->EnableCell(r, c, 0);
            if ((r + c) % 7 == 0)
                grid->SetCellColors(r, c, xlist::kFailedText, xlist::kFailedBack);
        }
    }
    grid->SelectRow(2, 1, 0);  // with a record: the selection colour
    grid->SelectRow(10, 1, 0); // without one
    auto shot = [&](bool pictures) {
        XListPainter::setPicturesEnabled(pictures);
        grid->viewport()->repaint();
        // On a known ground: what the grid leaves unpainted must compare equal.
        QImage shot(grid->viewport()->size(), QImage::Format_RGB32);
        shot.fill(Qt::magenta);
        grid->viewport()->render(&shot);
        return shot;
    };
    const QImage direct = shot(false);
    EXPECT_EQ(shot(true), direct) << "pictures made on this paint";
    EXPECT_EQ(shot(true), direct) << "pictures taken from the cache";

    grid->SetItemText(3, 7, QStringLiteral("changed"));
    grid->SetCellColors(4, 9, xlist::kDisabledText, xlist::kDisabledBack);
    const QImage changed = shot(false);
    EXPECT_NE(changed, direct);
    EXPECT_EQ(shot(true), changed) << "a changed text or colour is not taken from an old picture";

    for (std::uint8_t flags : {CXListCtrl::kShowLabel, CXListCtrl::kShowNumber}) {
        grid->painter().SetDisplayFlags(flags);
        const QImage drawn = shot(false);
        EXPECT_EQ(shot(true), drawn) << "row labels with display flags " << int(flags);
    }
    XListPainter::setPicturesEnabled(true);
}

// Rows with grid lines are filled as bands, lines included, before their
// texts; the lines a text reaches are drawn again. Each way must look as the
// cells and lines drawn one by one.
TEST(GridCells, RowBandsMatchDirectDrawing)
{
    CXListCtrl grid(false);
    grid.painter().SetGridLines(true);
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    for (int c = 0; c < 16; ++c) {
        grid.InsertColumn(c, QStringLiteral("C%1").arg(c), aligns[c % 3], c == 7 ? 0 : 30 + 5 * c);
        grid.AddColumnInfo(c, 30 + 5 * c, c, QStringLiteral("C%1").arg(c));
    }
    static int records[20];
    for (int r = 0; r < 20; ++r) {
        grid.InsertItem(r, QStringLiteral("%1 CH1 LEAD").arg(r + 1));
        if (r < 15)
            grid.SetRowObject(r, &records[r], r);
        for (int c = 1; c < 16; ++c) {
            // Texts that fit, fill their room to the line, or are cut short.
            const QString text = r % 4 == 0 ? QStringLiteral("W%1").arg(QString(c, QLatin1Char('M')))
                                            : QStringLiteral("%1.%2").arg(r).arg(c);
            grid.SetItemText(r, c, text);
            grid.EnableCell(r, c, (r + c) % 6 != 0);
            if ((r + c) % 9 == 0)
                grid.SetCellColors(r, c, xlist::kFailedText, xlist::kFailedBack);
        }
    }
    grid.SelectRow(3, 1, 0);  // with a record
    grid.SelectRow(17, 1, 0); // without one: nothing of its own behind the cells
    grid.resize(700, 420);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QWidget* viewport = grid.viewport();
    auto shot = [&](bool bands, const QRegion& part) {
        XListPainter::setPicturesEnabled(bands);
        QImage shot(viewport->size(), QImage::Format_RGB32);
        shot.fill(Qt::magenta);
        viewport->render(&shot, QPoint(), part);
        return shot;
    };
    struct Case {
        const char* what;
        bool propertyList;
        int scrolled;
        QRect part;
    };
    const Case cases[] = {
        {"a plain list", false, 0, viewport->rect()},
        {"a property list", true, 0, viewport->rect()},
        {"scrolled sideways", false, 43, viewport->rect()},
        {"a part of it", false, 0, QRect(95, 30, 210, 61)},
    };
    for (const Case& c : cases) {
        grid.painter().SetPropertyListMode(c.propertyList);
        grid.horizontalScrollBar()->setValue(c.scrolled);
        const QImage direct = shot(false, c.part);
        EXPECT_EQ(shot(true, c.part), direct) << c.what;
    }
    XListPainter::setPicturesEnabled(true);
}

// Text inks share a few pages: each must come back as it went in and never
// overlap another, until the pages are full and all are dropped at once.
TEST(GridCells, InkPagesKeepEachInkUntilAllAreDropped)
{
    XListInkAtlas atlas(4 * 1024); // two pages
    QImage source(410, 120, QImage::Format_RGB32);
    const QSize sizes[] = {{300, 100}, {120, 12}, {90, 17}, {400, 9}};
    std::vector<std::pair<XListPictureKey, XListInkPlace>> kept;
    const quint64 first = atlas.generation();
    for (quint64 id = 1; atlas.generation() == first; ++id) {
        source.fill(QColor::fromRgb(int(id * 2654435761u) | 0xFF000000));
        const XListPictureKey key{id, 0, 0, 0, 0, 0};
        const QRect ink(QPoint(3, 5), sizes[id % 4]);
        const XListInkPlace* place = atlas.add(key, source, ink);
        ASSERT_NE(place, nullptr);
        ASSERT_EQ(place->rect.size(), ink.size());
        EXPECT_EQ(place->at, ink.topLeft());
        EXPECT_EQ(atlas.page(place->page).copy(place->rect), source.copy(ink)) << "ink " << id;
        if (atlas.generation() != first)
            break;
        for (const auto& [other, at] : kept)
            EXPECT_FALSE(at.page == place->page && at.rect.intersects(place->rect)) << id << " over " << other.textId;
        kept.emplace_back(key, *place);
    }
    ASSERT_GT(kept.size(), 20u) << "both pages were used";
    // Earlier inks are still as they went in until the drop, and gone after it.
    EXPECT_EQ(atlas.find(kept.front().first), nullptr);
    const XListInkPlace* dropper = atlas.find({kept.size() + 1, 0, 0, 0, 0, 0});
    ASSERT_NE(dropper, nullptr) << "the ink that filled the pages is kept";
    EXPECT_EQ(dropper->page, 0);

    const XListInkPlace* none = atlas.add({9999, 0, 0, 0, 0, 0}, source, QRect());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->page, -1) << "a text that leaves its background as it is";
    EXPECT_EQ(atlas.add({10000, 0, 0, 0, 0, 0}, QImage(2000, 20, QImage::Format_RGB32), QRect(0, 0, 2000, 20)), nullptr)
        << "an ink wider than a page";
}

// The column header copies each section from a picture the style drew once;
// it must look as the style's own drawing, also after a change and in the dark look.
TEST(GridHeader, SectionPicturesMatchTheStyleDrawing)
{
    CXListCtrl grid(false);
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    for (int c = 0; c < 12; ++c) {
        const QString heading =
            c == 4 ? QStringLiteral("A heading far wider than its column") : QStringLiteral("Col %1").arg(c);
        grid.InsertColumn(c, heading, aligns[c % 3], 40 + 7 * c);
    }
    grid.InsertItem(0, QStringLiteral("1 CH1"));
    grid.SetColumnWidth(6, 0);
    grid.resize(900, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QWidget* header = grid.horizontalHeader()->viewport();
    auto shot = [&](bool pictures) {
        XListHeaderView::setPicturesEnabled(pictures);
        QImage shot(header->size(), QImage::Format_RGB32);
        shot.fill(Qt::magenta);
        header->render(&shot);
        return shot;
    };
    auto compare = [&](const char* what) {
        const QImage direct = shot(false);
        EXPECT_EQ(shot(true), direct) << what << ": pictures made on this paint";
        EXPECT_EQ(shot(true), direct) << what << ": pictures taken from the cache";
        return direct;
    };
    const QImage first = compare("headings");
    grid.SetColumnWidth(2, 90);
    grid.horizontalHeader()->setSortIndicatorShown(true);
    grid.horizontalHeader()->setSortIndicator(3, Qt::AscendingOrder);
    EXPECT_NE(compare("a wider column and a sort mark"), first);
    theme::applyDarkTheme(*qApp);
    EXPECT_NE(compare("the dark look"), first);
    XListHeaderView::setPicturesEnabled(true);
}
