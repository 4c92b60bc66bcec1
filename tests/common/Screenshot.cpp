#include "common/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QString screenshotDir()
{
    return qEnvironmentVariable("DEZ_SCREENSHOT_DIR");
}

bool saveTo(const QString& dir, const QImage& image, const QString& name)
{
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    // Asked for pictures and none came: say so rather than leave a gap.
    if (!QDir().mkpath(dir) || !image.save(path, "PNG")) {
        ADD_FAILURE() << "screenshot not saved: " << path.toStdString();
        return false;
    }
    return true;
}

} // namespace

bool saveScreenshot(QWidget& w, const QString& name)
{
    const QString dir = screenshotDir();
    if (dir.isEmpty())
        return false;
    // Under a real X server a shown window is taken from the screen, so the
    // picture holds what the server shows (frames, bands left unpainted).
    if (QGuiApplication::platformName() == QLatin1String("xcb") && w.isWindow() && w.isVisible() && w.screen()) {
        // A window just resized may not have painted its new area yet.
        w.repaint();
        QCoreApplication::processEvents();
        const QRect r = w.frameGeometry();
        return saveTo(dir, w.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage(), name);
    }
    return saveTo(dir, w.grab().toImage(), name);
}

bool saveScreenshot(const QImage& image, const QString& name)
{
    const QString dir = screenshotDir();
    if (dir.isEmpty())
        return false;
    return saveTo(dir, image, name);
}
