/*
 * Sets up the shared detected-transmitters page with this wizard's template and control ids.
 */
#include "devconfig/Pairing_Sheet4.h"

namespace {
constexpr int kTextIds[2] = {30016, 30021};
}

CPairing_Sheet4::CPairing_Sheet4(PairingSheet& sheet) : PairingDetectedPage(sheet, kTemplate, kTextIds, 30019, true) {}
