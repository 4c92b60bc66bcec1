#pragma once
// The program's file and folder dialogs, run through the modal seam. A test
// answers one by emitting the dialog's filesSelected() with its choice and
// returning QDialog::Accepted; the dialog's title (a folder chooser's prompt),
// file mode, filter and folder tell it which dialog it is.
#include <QString>
#include <QStringList>

class QWidget;

namespace filechooser {

// Existing files; empty when cancelled. `filter` is in Qt's form
// ("Name (*.a *.b)"); `multiple` allows several files.
QStringList openFiles(QWidget* parent, const QString& title, const QString& filter, const QString& folder,
                      bool multiple);
// A file to write, with the overwrite prompt; empty when cancelled.
// `defaultSuffix` is added to a name typed without one.
QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder,
                 const QString& defaultName, const QString& defaultSuffix);
// One existing folder; empty when cancelled. `prompt` is shown above the
// folders (object name "14146"); the caption is the dialog's own.
QString chooseFolder(QWidget* parent, const QString& prompt, const QString& folder);

} // namespace filechooser
