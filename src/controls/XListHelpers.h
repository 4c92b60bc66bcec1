#pragma once
// Text, number and picture helpers shared by the grids and the status windows.
#include <QString>
#include <cstdint>
#include <span>

class QPainter;

// Every '&' doubled, so that a control shows the text literally.
QString DoubleAmpersands(const QString& text);
// What a control shows of a stored text: each '&' dropped, the next character kept.
QString RemoveAmpersandPrefixes(const QString& text);
// Rounds to a multiple of step; half a step rounds up (away from the remainder's sign).
int RoundToStep(int value, int step);
// Index into a low-cut table (5 Hz units, increasing) for a frequency in Hz.
int LcfValueToIndex(int frequency, int last, std::span<const std::uint8_t> table);
// Entry `index` of a low-cut table (5 Hz units), 0 (OFF) outside it.
int LcfEntry(std::span<const std::uint8_t> table, int index);
// How a low-cut entry reads: "OFF", or its frequency followed by `unit`.
QString LcfText(int entry, const QString& unit);
// Whether a picture copied pixel for pixel onto p looks as the same drawing
// made on p directly: p neither scales nor blends nor offsets by part of a pixel.
bool picturesCopyExactly(const QPainter& p);
