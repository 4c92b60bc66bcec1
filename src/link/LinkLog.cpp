/*
 * Words devices and exchange results for the log. The category lets warnings and worse through
 * unless logging rules lower its threshold.
 */
#include "link/LinkLog.h"

#include "link/DevicePacket.h"
#include "link/LinkResult.h"

#include <QHostAddress>
#include <QtEndian>

Q_LOGGING_CATEGORY(lcLink, "dez.link", QtWarningMsg)

namespace linklog {

QByteArray device(std::uint8_t kind, std::uint32_t addressNet)
{
    // Any kind other than the two units reads as a receiver.
    const char* name = kind == kKindBaseUnit ? "base unit" : kind == kKindRemoteUnit ? "remote unit" : "receiver";
    return QByteArray(name) + ' ' + QHostAddress(qFromBigEndian(addressNet)).toString().toLatin1();
}

const char* resultText(int result)
{
    switch (result) {
    case kLinkDone: return "done";
    case kLinkReceiveFailed: return "receive failed";
    case kLinkConnectRejected: return "connect rejected";
    case kLinkRefused: return "refused";
    case kLinkFailed: return "failed";
    case kLinkTimeout: return "timed out";
    case kLinkPayloadRejected: return "payload rejected";
    }
    return "unknown";
}

} // namespace linklog
