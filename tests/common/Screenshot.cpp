#include "common/Screenshot.h"

#include <QDir>
#include <QImage>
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
    return saveTo(dir, w.grab().toImage(), name);
}

bool saveScreenshot(const QImage& image, const QString& name)
{
    const QString dir = screenshotDir();
    if (dir.isEmpty())
        return false;
    return saveTo(dir, image, name);
}
