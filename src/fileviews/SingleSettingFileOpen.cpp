/*
 * Loads one device's settings from a file the operator picks into records supplied by the caller.
 * Each of the three openers first runs chooseAndOpen, which leaves the file open behind its
 * leading 16 bytes, then reads the whole body and only then keeps the file name and fills the
 * target record. A cancelled dialog ends quietly with false, while other failures are told first.
 * The receiver opener also compares the file's custom plan with the program's and may keep the
 * device's own band and channels.
 */
#include "fileviews/SingleSettingFileOpen.h"

#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "files/SingleSettingFile.h"
#include "loadsettings/LoadRun.h"
#include "model/DataManager.h"
#include "platform/CheckedOpen.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

const QString kCaption = QStringLiteral("Dezodazizevedar");
const QString kOpenTitle = QStringLiteral("Open a setting file");
const QString kCustomQuestion = QStringLiteral(
    "The custom settings of \"vaza file\" did not match the custom settings of Dezodazizevedar.\nThey must make "
    "same the custom settings of Dezodazizevedar.\nAre you sure when you open this file, you can not load the "
    "\"Band\", \"GP/CH\", and\n\"Frequency\"?");

// The property list's in-place editor closes (its registered message).
platform::MessageId closeControlMessage()
{
    // The message is registered on the first call, and the static keeps its id for later ones.
    static const platform::MessageId id = platform::registerMessage("WM_XLISTCTRL_CLOSE_CONTROL");
    return id;
}

// A file too short for its record: told, and nothing is taken from it.
bool refuseShort(SingleFileKind kind)
{
    // The result is always false, so an opener can show the message and leave in one return
    // statement.
    ShowMessageBox(QStringLiteral("The format of selected file(*.%1*) is different").arg(SingleFileExtension(kind)),
                   kCaption, MsgIconError, MsgButtonsOk);
    return false;
}

// Steps 1 to 4 of every opener: the dialog, the extension and the open.
// False (after its message, if any) when the file is not to be read.
bool chooseAndOpen(const SingleFileOpenContext& context, SingleFileKind kind, QFile& file, QString& name)
{
    // The in-place editor is closed before the dialog opens, so no edit is left pending while a
    // file is being loaded.
    platform::sendMessage(context.propertyList, closeControlMessage());
    if (context.ensureSettingFileFolder)
        context.ensureSettingFileFolder();
    const QString extension = SingleFileExtension(kind);
    const QString filter = QStringLiteral("Single Setting file  (*.%1)").arg(extension);
    const QStringList chosen =
        filechooser::openFiles(context.parent, kOpenTitle, filter,
                               SingleSettingFolderPath(QStringLiteral("Dezodazizevedar/Setting_File"),
                                                       QStringLiteral("Dezodazizevedar")),
                               true);
    if (chosen.isEmpty())
        return false;
    // One file is loaded per call; further names in the selection are ignored.
    const QString path = chosen.first();
    // Only the extension tells the kind; a backup copy (".vaza.bak") passes too.
    if (!path.contains(QLatin1Char('.') + extension)) {
        ShowMessageBox(QStringLiteral("The extend of selected file is different(*.%1*)").arg(extension), kCaption,
                       MsgIconError, MsgButtonsOk);
        return false;
    }
    const platform::OpenCheck opened = platform::openForReading(file, path, kMaxSingleFileBytes);
    // A file over the size limit gets the format message, not the open error, as it cannot be a
    // single setting file.
    if (opened == platform::OpenCheck::TooLarge)
        return refuseShort(kind);
    if (opened != platform::OpenCheck::Opened) {
        ShowMessageBox(QStringLiteral("File Open Error"), kCaption, MsgIconError, MsgButtonsOk);
        return false;
    }
    name = QFileInfo(path).fileName();
    // The bytes are read although they are not judged: this moves the file on to the body that the
    // readers expect next, and shows that the file is at least 16 bytes long.
    char magic[16];
    // The magic is not checked: the extension decided.
    if (file.read(magic, sizeof magic) != qint64(sizeof magic))
        return refuseShort(kind);
    return true;
}

void keepName(const SingleFileOpenContext& context, const QString& name)
{
    // The callbacks in the context are optional, so each is tested before it is called.
    if (context.setSingleSettingFileName)
        context.setSingleSettingFileName(name);
}

void redraw(const SingleFileOpenContext& context)
{
    if (context.redrawPropertyList)
        context.redrawPropertyList();
}

} // namespace

QString SingleSettingFolderPath(const QString& subFolder, const QString& fallback)
{
    const QString documents = platform::documentsFolder();
    const QString first = documents + QLatin1Char('/') + subFolder;
    // Only the first folder is tested for existence; the fallback is returned untested. Without
    // "Setting_File" the call above gets the "Dezodazizevedar" folder under the documents, and an
    // empty fallback would give the documents folder itself.
    if (QDir(first).exists())
        return first;
    return fallback.isEmpty() ? documents : documents + QLatin1Char('/') + fallback;
}

bool OpenSingleSettingFileReceiver(const SingleFileOpenContext& context, ChannelRecord& ch1, ChannelRecord& ch2,
                                   ReceiverRecord& receiver)
{
    QFile file;
    QString name;
    if (!chooseAndOpen(context, SingleFileKind::Receiver, file, name))
        return false;
    // The body goes into a local record, so a short file or a refused question leaves the caller's
    // three records untouched.
    ReceiverFileRecord record;
    // A short record is refused before anything is asked, so no caller's
    // defaults reach the device.
    if (!ReadSingleReceiverFileBody(file, record))
        return refuseShort(SingleFileKind::Receiver);
    const CDataManager& data = *context.data;
    const bool marksCustom = CheckSingleFileCustomBlocks(file, data);
    // The plans fit when both sides are custom or neither is. A file marked custom met by a
    // program on the ordinary plan leads to the question, and so does the reverse.
    const bool fits = marksCustom == data.host().customPlanActive();
    if (!fits
        && ShowMessageBox(kCustomQuestion, kCaption, MsgIconQuestion, MsgButtonsYesNo) != 1)
        return false;
    // The single loads are logged under the file they really load.
    keepName(context, name);
    // The file's values are copied whole first; the block below then overwrites just the band and
    // channel fields, so the order matters.
    CopySingleReceiverFileRecord(record, receiver, ch1, ch2);
    if (!fits) {
        // The plan of the file is not the program's: the target's own band
        // and channels stay.
        const ReceiverRecord* target = data.Devices().FindReceiver(std::uint32_t(g_loadTargetAddress));
        if (target) {
            // The device's two channels and the caller's two records are paired by index, so the
            // loop can carry values from one to the other.
            const ChannelRecord* live[2] = {data.Devices().FindChannel(target->channelIds[0]),
                                            data.Devices().FindChannel(target->channelIds[1])};
            ChannelRecord* scratch[2] = {&ch1, &ch2};
            receiver.destinationCode = target->destinationCode;
            receiver.receiverBlock.bandBlock = target->receiverBlock.bandBlock;
            // Models with a unit band hold it once in the receiver block; for the others the loop
            // below takes the band from each channel.
            if (hasUnitBand(target->modelCode))
                receiver.receiverBlock.band = target->receiverBlock.band;
            for (int k = 0; k < 2; ++k) {
                // A channel that is not found has nothing to give, so the values from the file
                // stay in its record.
                if (!live[k])
                    continue;
                ChannelStatusBlock& s = scratch[k]->channelStatus;
                if (!hasUnitBand(target->modelCode))
                    s.band = live[k]->channelStatus.band;
                s.group = live[k]->channelStatus.group;
                s.channelNumber = live[k]->channelStatus.channelNumber;
            }
        }
    }
    redraw(context);
    return true;
}

// The body is read straight into the caller's scratch record, while baseUnit is written only after
// the read succeeded. No custom plan is compared here.
bool OpenSingleSettingFileZQ(const SingleFileOpenContext& context, BaseUnitRecord& baseUnit, ZqFileRecord& scratch)
{
    QFile file;
    QString name;
    if (!chooseAndOpen(context, SingleFileKind::BaseUnit, file, name))
        return false;
    if (!ReadSingleBaseUnitFileBody(file, scratch))
        return refuseShort(SingleFileKind::BaseUnit);
    keepName(context, name);
    ZqFileRecordToBaseUnit(baseUnit, scratch);
    return true;
}

bool OpenSingleSettingFileTransmitter(const SingleFileOpenContext& context, ChannelRecord& channel)
{
    QFile file;
    QString name;
    if (!chooseAndOpen(context, SingleFileKind::Transmitter, file, name))
        return false;
    // The local record keeps the channel unchanged until the whole body has been read.
    SingleTransmitterFileRecord record;
    if (!ReadSingleTransmitterFileBody(file, record))
        return refuseShort(SingleFileKind::Transmitter);
    keepName(context, name);
    ReadSingleTransmitterFileRecord(record, channel);
    redraw(context);
    return true;
}
