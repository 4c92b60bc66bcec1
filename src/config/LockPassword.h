#pragma once
// The setting lock's administrator password. It is never kept or stored in
// clear: memory and the configuration file hold the same salted, slow hash
// ("pbkdf2-sha256$<rounds>$<salt>$<hash>", base64) of the password's first
// 16 characters as ANSI bytes. An empty value stands for the empty password.
#include <QString>

extern QString g_settingLockPasswordHash; // [General] LockPasswordHash

// A new salted hash of `password` (its first 16 characters).
QString makeLockPasswordHash(const QString& password);
// True when `typed` (its first 16 characters) is the password of `hash`.
bool lockPasswordMatchesHash(const QString& typed, const QString& hash);
// Against the password in force.
bool lockPasswordMatches(const QString& typed);

// Sets the password in memory and writes the same hash to the configuration
// file `iniPath`; false when the file could not be written.
bool storeLockPassword(const QString& password, const QString& iniPath);

// At start-up: the hash from the file, or a plain "LockPassword" of an older
// installation turned into a hash, written back, and the plain key emptied.
void readLockPassword(const QString& iniPath);
