/*
 * Logs a failed save and shows it in one error box; WriteIniKeys reports its first failure the
 * same way.
 */
#include "controls/SaveFailure.h"

#include "controls/ControlsLog.h"
#include "controls/MessageBox.h"
#include "platform/IniFile.h"

void ShowSaveFailure(const QString& error)
{
    qCWarning(lcControls, "save failed: %s", qPrintable(error));
    ShowMessageBox(error, QStringLiteral("Dezodazizevedar"), MsgIconError, MsgButtonsOk);
}

void ShowSaveFailure(const QString& heading, const QString& error)
{
    // The heading goes only into the box, not into the log.
    qCWarning(lcControls, "save failed: %s", qPrintable(error));
    ShowMessageBox(heading + QLatin1Char('\n') + error, QStringLiteral("Dezodazizevedar"), MsgIconError, MsgButtonsOk);
}

bool WriteIniKeys(const QString& file, const std::vector<IniKeyValue>& keys)
{
    for (const IniKeyValue& k : keys) {
        QString error;
        // Keys are written one by one, so those before a failure are not rolled back here.
        if (!platform::IniFile::writeString(file, k.section, k.key, k.value, &error)) {
            ShowSaveFailure(error);
            return false;
        }
    }
    return true;
}
