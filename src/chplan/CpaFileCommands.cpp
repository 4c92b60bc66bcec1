/*
 * Runs the save and load dialogs for adviser files and reports their failures. Saving hands the
 * model's writer to platform::saveFile; loading confirms, opens with a size limit, lets the model
 * parse the file and commits the result into the stored configuration. The model's file name and
 * title follow only a write or read that succeeded. CpaCustomBlocksOf supplies callbacks that
 * connect the custom blocks of a file to the channel plan database.
 */
#include "chplan/CpaFileCommands.h"

#include "chplan/ChannelPlanAdviserModel.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "model/ChannelPlanDatabase.h"
#include "platform/CheckedOpen.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kProduct = QStringLiteral("Dezodazizevedar");
const QString kFilter = QStringLiteral("Channel plan adviser file (*.cpa)");

void fileOpenError()
{
    ShowMessageBox(QStringLiteral("File Open Error"), kProduct, MsgIconError, MsgButtonsOk);
}

// The current directory is where CpaLoad opens its chooser, so resetting it decides the folder
// offered next time.
void backToProgramFolder()
{
    QDir::setCurrent(platform::programFolder());
}

// Returns an empty string when the dialog is cancelled. The default suffix is added to a name
// typed without one, so NewFile becomes NewFile.cpa.
QString chooseSaveFile(QWidget* parent, const QString& proposed)
{
    QFileDialog dialog(parent, QStringLiteral("Save a CPA file"), proposed, kFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("cpa"));
    QString chosen;
    // The dialog emits this signal while it is being accepted, so the path is already stored when
    // exec returns.
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog, [&](const QStringList& files) {
        if (!files.isEmpty())
            chosen = files.first();
    });
    if (platform::ModalSeam::exec(dialog) != QDialog::Accepted)
        return {};
    return chosen;
}

} // namespace

void CpaSaveAs(ChannelPlanAdviserModel& model, QWidget* parent)
{
    const QString proposed = model.fileName.isEmpty() ? QStringLiteral("NewFile") : model.fileName;
    const QString path = chooseSaveFile(parent, proposed);
    if (!path.isEmpty()) {
        // The writer's result goes back through saveFile, so a failed write and a file that cannot
        // be opened show the same message, and the model keeps its former name and title.
        if (!platform::saveFile(path, [&model](QIODevice& file) { return model.WriteCpaFile(file); })) {
            fileOpenError();
        } else {
            model.fileName = QFileInfo(path).fileName();
            model.title = model.fileName + QStringLiteral(" - Channel Plan Adviser");
        }
    }
    backToProgramFolder();
}

void CpaLoad(ChannelPlanAdviserModel& model, QWidget* parent, CpaConfiguration& stored,
             const std::function<void()>& analyzerChanged)
{
    // Any answer but 1 leaves before a file is chosen, with the model and the stored configuration
    // unchanged.
    if (ShowMessageBox(QStringLiteral("Dezodazizevedar load a cpa file to Channel Plan \nAdviser. If load a cpa file, "
                                      "a configuration for Spectrum\nAnalyzer is also changed. Are you sure to load it?"),
                       QStringLiteral("Channel plan adviser"), MsgIconQuestion, MsgButtonsOkCancel)
        != 1)
        return;
    const QStringList chosen
        = filechooser::openFiles(parent, QStringLiteral("Open a CPA file"), kFilter, QDir::currentPath(), false);
    if (chosen.isEmpty()) {
        backToProgramFolder();
        return;
    }
    const QString path = chosen.first();
    if (!path.contains(QStringLiteral(".cpa"))) {
        ShowMessageBox(QStringLiteral("The extend of selected file is different(*.cpa*)"), kProduct, MsgIconError,
                       MsgButtonsOk);
        return;
    }
    QFile file;
    const platform::OpenCheck opened = platform::openForReading(file, path, kMaxCpaFileBytes);
    // TooLarge passes this check on purpose: it becomes a read result below and gets its own
    // message instead of the general open error.
    if (opened != platform::OpenCheck::Opened && opened != platform::OpenCheck::TooLarge) {
        fileOpenError();
        backToProgramFolder();
        return;
    }
    // An oversized file is never handed to the parser, so the model is not touched by it.
    const int result = opened == platform::OpenCheck::TooLarge ? CpaReadTooLarge : model.ReadCpaFile(file);
    file.close();
    if (result == CpaReadOk) {
        model.fileName = QFileInfo(path).fileName();
        model.title = model.fileName + QStringLiteral(" - Channel Plan Adviser");
    }
    const auto error = [](const QString& text) { ShowMessageBox(text, kProduct, MsgIconError, MsgButtonsOk); };
    switch (result) {
    case CpaReadShort:
        error(QStringLiteral("Dezodazizevedar detected file read error."));
        break;
    case CpaReadBadMagic:
        error(QStringLiteral("Dezodazizevedar detected CPA file format error."));
        break;
    case CpaReadOtherRegion:
        error(QStringLiteral("Dezodazizevedar detected region error.\nPlease select the correct region from "
                             "\"Region setting\"."));
        break;
    case CpaReadTooLarge:
        error(QStringLiteral("The selected file is larger than a cpa file can be."));
        break;
    default:
        break;
    }
    if (result == CpaReadOk) {
        model.header().loadedFileFlag = 1;
        // Only the last suffix is dropped: site.a.cpa gives the name site.a.
        model.nameBlock1 = CpaNameBlockFromString(QFileInfo(path).completeBaseName());
        // The flag is part of what was loaded, not a change.
        model.TakeHeaderChecksum();
        // The commit comes after the header flag is set and before the analyzer is told, so the
        // callback finds the new configuration in place. The callback may be empty.
        model.CommitConfiguration(stored, true);
        if (analyzerChanged)
            analyzerChanged();
    }
    backToProgramFolder();
}

// The callbacks hold the data manager by reference, so it must outlive the returned blocks. Each
// call builds its own database object, so no read position or other state carries over from one
// call to the next.
ChannelPlanAdviserModel::CustomBlocks CpaCustomBlocksOf(const CDataManager& data)
{
    ChannelPlanAdviserModel::CustomBlocks blocks;
    blocks.modelCount = [&data] { return int(ChannelPlanDatabase(data).sourceCount); };
    blocks.write = [&data](QIODevice& file) {
        ChannelPlanDatabase database(data);
        return database.WriteCustomBlocks(&file, QString(), false, true) == BlockWriting::Written;
    };
    blocks.read = [&data](QIODevice& file, int index, bool& custom) {
        ChannelPlanDatabase database(data);
        database.Open(false, true);
        int flags = 0;
        const bool same = database.ReadCustomBlocks(flags, file, index, false, false, true) == PlanComparison::Same;
        // Two answers come back: bit 0 of the flags says through the parameter whether the block
        // is custom, and the return value says whether it matches the region's own plan.
        custom = (flags & 1) != 0;
        return same;
    };
    return blocks;
}
