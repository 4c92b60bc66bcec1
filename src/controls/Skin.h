#pragma once
// Images of the "skin" folder beside the program. Every lookup may fail:
// a missing or unreadable file gives a null image and the caller draws
// without it.
#include <QImage>
#include <QString>

namespace skin {

// The folder that holds "skin" (the program folder unless overridden).
QString programFolder();
// Tests point the lookup at a folder of their own; an empty path restores
// the program folder.
void setProgramFolder(const QString& folder);

// Joins a path in the style callers use ("skin//Main//se.png") onto the
// program folder; doubled and back slashes become single separators.
QString path(const QString& relative);

// Loads an image; null when the file is missing or not an image.
QImage load(const QString& relative);

// A bitmap resource of the program, kept as "skin/Bitmap/<id>.png".
QString bitmapPath(int resourceId);
QImage loadBitmap(int resourceId);

// Makes every pixel of the colour transparent (the strips use magenta).
QImage withTransparentColour(const QImage& image, QRgb colour);

} // namespace skin
