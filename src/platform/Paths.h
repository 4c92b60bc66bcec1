#pragma once
// Folders the program works in, opening things with the desktop, and restarting.
// The overrides let tests work in temporary folders; an empty string clears one.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// The folder of the executable (configuration, layouts, skin, databases).
QString programFolder();
void setProgramFolderOverride(const QString& folder);

// The executable that restartProgram() starts.
QString programFile();
void setProgramFileOverride(const QString& file);

// The user's Documents folder.
QString documentsFolder();
void setDocumentsFolderOverride(const QString& folder);

// Creates the folder and its parents when missing; true when it exists afterwards.
bool ensureFolder(const QString& path);

// Starts a new process of programFile() in programFolder(), detached; true
// when it started. Without arguments it gets the ones this process got.
bool restartProgram();
bool restartProgram(const QStringList& arguments);

// Opens a file or folder with the desktop's handler; tests install a hook
// that sees the path instead (an empty function removes it).
bool openWithDesktop(const QString& path);
void setOpenWithDesktopHook(std::function<bool(const QString&)> hook);

} // namespace platform
