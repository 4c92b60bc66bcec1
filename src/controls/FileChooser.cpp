#include "controls/FileChooser.h"

#include "platform/ModalSeam.h"

#include <QFileDialog>

namespace filechooser {

namespace {

QStringList run(QFileDialog& dialog)
{
    // The widget dialog: the same on every desktop, and one that a test can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList chosen;
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog, [&](const QStringList& files) { chosen = files; });
    if (platform::ModalSeam::exec(dialog) != QDialog::Accepted)
        return {};
    return chosen;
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

QString chooseFolder(QWidget* parent, const QString& title, const QString& folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    const QStringList chosen = run(dialog);
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace filechooser
