#pragma once
// Pictures of windows for a person to look at while building them. A test
// run writes none unless DEZ_SCREENSHOT_DIR names a folder; tests assert on
// state, never on these files.
#include <QString>

class QImage;
class QWidget;

// Saves w.grab() as <DEZ_SCREENSHOT_DIR>/<name>.png (the folder is made).
// Returns true when a picture was written; without the variable it neither
// grabs nor writes and returns false.
bool saveScreenshot(QWidget& w, const QString& name);

// The same for a picture the test has already grabbed or drawn.
bool saveScreenshot(const QImage& image, const QString& name);
