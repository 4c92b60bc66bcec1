#pragma once
// The part of a row's look its display word puts on screen: a value no
// shown column draws is left out, so that a status changing only such values
// asks no repaint (with the shipped setting, the number and the transmitter
// name, a status nearly never changes what is on screen).
#include <cstdint>

struct RowLook;

void KeepShownColumns(RowLook& look, std::uint16_t word);
