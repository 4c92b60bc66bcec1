#pragma once
// The link's diagnostics for the field, one line per event: the tries of a
// failed exchange, the loss and return of a device, frame errors and
// refused replies. Off unless switched on (QT_LOGGING_RULES=
// "dez.link.debug=true"). Lines name the device, the command and the
// outcome, never a payload: no setting value or password reaches the log.
#include <QLoggingCategory>

#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

namespace linklog {

// "receiver 127.0.0.2" of a kind code and a network-order address.
QByteArray device(std::uint8_t kind, std::uint32_t addressNet);
// The words of a LinkResult.
const char* resultText(int result);

} // namespace linklog
