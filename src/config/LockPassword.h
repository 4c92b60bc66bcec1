#pragma once
// The setting lock's administrator password. It is never kept or stored in
// clear: memory and the configuration file hold the same salted, slow hash
// ("pbkdf2-sha256$<rounds>$<salt>$<hash>", base64) of the password's first
// 16 characters as ANSI bytes. An empty value stands for the empty password.
#include <QString>

extern QString g_settingLockPasswordHash; // [General] LockPasswordHash

// A new salted hash of `password` (its first 16 characters).
QString makeLockPasswordHash(const QString& password);
// True when `typed` (its first 16 characters) is the password of `hash`. A
// malformed hash, or one asking for more rounds than this program writes,
// matches nothing.
bool lockPasswordMatchesHash(const QString& typed, const QString& hash);
// Against the password in force.
bool lockPasswordMatches(const QString& typed);

// Writes a new hash of `password` to the configuration file `iniPath`
// (readable by its owner only from then on) and, once it is stored, puts the
// same hash in force. False, with `error` naming the file and the reason,
// when the file could not be written: the old password then stays.
bool storeLockPassword(const QString& password, const QString& iniPath, QString* error = nullptr);

// At start-up: the hash from the file, or a plain "LockPassword" of an older
// installation turned into a hash, written back, and the plain key emptied.
void readLockPassword(const QString& iniPath);
