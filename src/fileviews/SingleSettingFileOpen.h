#pragma once
// Opening a single-device file into scratch records: the file dialog, the
// extension check, the custom-plan question of a receiver file, and the
// reading. The live records are only read (the target receiver's band and
// channels when a receiver file's plan does not fit). The main frame calls
// these with its own context; tests hand their own.
#include "platform/MessageTarget.h"

#include <QString>

#include <functional>

class CDataManager;
class QWidget;
struct BaseUnitRecord;
struct ChannelRecord;
struct ReceiverRecord;
struct ZqFileRecord;

struct SingleFileOpenContext {
    CDataManager* data = nullptr;
    QWidget* parent = nullptr;
    platform::Handle propertyList = platform::kNoHandle;
    // Makes sure the settings-file folder exists.
    std::function<void()> ensureSettingFileFolder;
    // The name, without folder, of the file opened; the single loads log it.
    std::function<void(const QString&)> setSingleSettingFileName;
    // Repaints the property list once a receiver or transmitter file was read.
    std::function<void()> redrawPropertyList;
};

// The Documents folder joined with `subFolder` when that exists, else with
// `fallback`, or the Documents folder itself when `fallback` is empty.
QString SingleSettingFolderPath(const QString& subFolder, const QString& fallback);

// Each returns true when the scratch records were filled and the view may open.
bool OpenSingleSettingFileReceiver(const SingleFileOpenContext& context, ChannelRecord& ch1, ChannelRecord& ch2,
                                   ReceiverRecord& receiver);
bool OpenSingleSettingFileZQ(const SingleFileOpenContext& context, BaseUnitRecord& baseUnit, ZqFileRecord& scratch);
bool OpenSingleSettingFileTransmitter(const SingleFileOpenContext& context, ChannelRecord& channel);
