#pragma once
// Telling the user that a file could not be saved. The text names the file
// and the reason (platform::saveFile's error); the old file is still whole.
#include <QString>

#include <vector>

// One error box with `error`.
void ShowSaveFailure(const QString& error);
// The same under a first line of the program's own for that save ("File
// Open Error").
void ShowSaveFailure(const QString& heading, const QString& error);

// Keys of an INI file written one after the other; the first that fails
// stops the rest and is told in one box. False when any failed.
struct IniKeyValue {
    QString section;
    QString key;
    QString value;
};
bool WriteIniKeys(const QString& file, const std::vector<IniKeyValue>& keys);
