#include "controls/FileChooser.h"

#include "controls/WholeWindow.h"
#include "platform/ModalSeam.h"
#include "platform/ScreenFit.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace filechooser {

namespace {

// The file list's columns at least as wide as what they show, which the
// dialog's own first widths cut; the dialog widens for them as far as its
// screen allows. The last column stretches over what is left.
void fitFileColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    const auto fit = [&dialog, view] {
        QHeaderView* header = view->header();
        const int last = header->logicalIndex(header->count() - 1);
        int wanted = 0;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            // Asked as an item view: the tree view keeps the call to itself.
            const int shown = std::max(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c),
                                       header->sectionSizeHint(c));
            if (c == last && header->stretchLastSection()) {
                wanted += shown;
                continue;
            }
            if (shown > header->sectionSize(c))
                header->resizeSection(c, shown);
            wanted += header->sectionSize(c);
        }
        const int missing = wanted - view->viewport()->width();
        if (missing <= 0 || !dialog.isVisible())
            return;
        QRect wider = dialog.geometry();
        const QScreen* screen = dialog.screen();
        wider.setWidth(std::min(wider.width() + missing, screen ? screen->availableGeometry().width() : wider.width()));
        // Fitted whole, its frame included.
        const QMargins frame = placement::expectedFrameMargins(dialog);
        if (wider.width() > dialog.width())
            dialog.setGeometry(platform::fitOnScreen(wider.marginsAdded(frame)).marginsRemoved(frame));
    };
    // The model reads a folder on a thread of its own: its rows are in once it
    // says the folder is loaded.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view,
                     [view, fit] { QTimer::singleShot(0, view, fit); });
    QTimer::singleShot(0, view, fit);
}

QStringList run(QFileDialog& dialog)
{
    // The widget dialog: the same on every desktop, and one that a test can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    fitFileColumns(dialog);
    // The places down the side as wide as their names, which the dialog's
    // own first width cuts.
    if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth()
                                + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QStringList chosen;
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog, [&](const QStringList& files) { chosen = files; });
    if (platform::ModalSeam::exec(dialog) != QDialog::Accepted)
        return {};
    return chosen;
}

// The folder browser's title is a prompt shown above the folders, not a
// caption: it is set on a row of its own above the dialog's own rows, its
// line break written as this platform writes one.
void addPrompt(QFileDialog& dialog, const QString& prompt)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (prompt.isEmpty() || !grid)
        return;
    struct Cell {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    std::vector<Cell> cells;
    while (grid->count() > 0) {
        Cell c{};
        grid->getItemPosition(0, &c.row, &c.column, &c.rows, &c.columns);
        c.item = grid->takeAt(0);
        cells.push_back(c);
    }
    for (const Cell& c : cells)
        grid->addItem(c.item, c.row + 1, c.column, c.rows, c.columns, c.item->alignment());
    auto* label = new QLabel(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), &dialog);
    label->setObjectName(QStringLiteral("14146"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    grid->addWidget(label, 0, 0, 1, grid->columnCount());
}

} // namespace

QStringList openFiles(QWidget* parent, const QString& title, const QString& filter, const QString& folder,
                      bool multiple)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    return run(dialog);
}

QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder,
                 const QString& defaultName, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.selectFile(defaultName);
    const QStringList chosen = run(dialog);
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString chooseFolder(QWidget* parent, const QString& prompt, const QString& folder)
{
    // The caption is the dialog's own, as the folder browser's is.
    QFileDialog dialog(parent, QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The prompt tells the user to click OK: the button says so.
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    addPrompt(dialog, prompt);
    const QStringList chosen = run(dialog);
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace filechooser
