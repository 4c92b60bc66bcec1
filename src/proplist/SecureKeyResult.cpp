/*
 * Turns the result code of a secure-key acquisition into the sentence and the icon style of the
 * message shown to the operator.
 */
#include "proplist/SecureKeyResult.h"

#include "controls/MessageBox.h"

namespace {
constexpr int kIconNoImage = 240;
}

QString SecureKeyResultMessage(int code)
{
    switch (code) {
    case kSecureKeyAcquired: return QStringLiteral("It succeeded in acquiring the secure key.");
    case kSecureKeyLinkDown:
        return QStringLiteral("A remote communication between the receiver and the transmitter is disconnected.");
    case kSecureKeyCancelled: return QStringLiteral("The acquisition processing of the secure key was canceled.");
    case kSecureKeyTransmitterNotSet:
        return QStringLiteral("It failed in the acquisition of the secure key. Please execute it again after setting "
                              "the ENCRYPTION setting of the transmitter to SECURE KEY.");
    case kSecureKeyFailed: return QStringLiteral("It failed in the acquisition of the secure key. ");
    // kSecureKeyCommunicationError lands here together with any code outside the enum, so a caller
    // never gets an empty text.
    default: return QStringLiteral("The communication error occurred.");
    }
}

int SecureKeyResultIcon(int code)
{
    // Success is the one code without the error icon; a cancellation gets it too.
    return code == kSecureKeyAcquired ? kIconNoImage : MsgIconError;
}
