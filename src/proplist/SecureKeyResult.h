#pragma once
// How a secure-key acquisition of one channel ended, and what the operator
// is told about it.
#include <QString>

enum SecureKeyResult : int {
    kSecureKeyAcquired = 0,
    kSecureKeyLinkDown = 1,
    kSecureKeyCancelled = 2,
    kSecureKeyTransmitterNotSet = 3,
    kSecureKeyFailed = 4,
    kSecureKeyCommunicationError = 5,
};

QString SecureKeyResultMessage(int code);
// The message box icon style of the code's message.
int SecureKeyResultIcon(int code);
