/*
 * Passes its template and text ids to PairingDetectedPage, which supplies the behaviour.
 */
#include "devconfig/PropertyPairingTwo.h"

namespace {
constexpr int kTextIds[2] = {1218, 1220};
}

CPropertyPairingTwo::CPropertyPairingTwo(PairingSheet& sheet) : PairingDetectedPage(sheet, kTemplate, kTextIds, 1216, false) {}
