#include "controls/FileChooser.h"

#include "platform/ModalSeam.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QStyle>

#include <vector>

namespace filechooser {

namespace {

QStringList run(QFileDialog& dialog)
{
    // The widget dialog: the same on every desktop, and one that a test can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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
    addPrompt(dialog, prompt);
    const QStringList chosen = run(dialog);
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace filechooser
