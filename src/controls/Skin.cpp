/*
 * Turns the skin's relative names into files below one program folder and reads them as images.
 * Both loaders build their file name with path, which takes its base from programFolder, and end
 * in readImage, so the size limit and the null image on failure hold for both. The override folder
 * is shared by the whole namespace and is read at each lookup, so a change affects later lookups
 * but not images already loaded.
 */
#include "controls/Skin.h"

#include "platform/CheckedOpen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace skin {
namespace {
QString g_programFolder;

// The skin's pictures are a few kilobytes each.
constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;

QImage readImage(const QString& file)
{
    QFile in;
    QImage image;
    // The null format makes Qt recognise the image type from the data, not from the file's suffix.
    if (platform::openForReading(in, file, kMaxImageBytes) != platform::OpenCheck::Opened
        || !image.load(&in, nullptr))
        return {};
    return image;
}
} // namespace

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString& folder) { g_programFolder = folder; }

QString path(const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression slashes(QStringLiteral("/{2,}"));
    rel.replace(slashes, QStringLiteral("/"));
    // QDir::filePath returns an absolute path unchanged, so a leading slash left here would bypass
    // the program folder.
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return QDir(programFolder()).filePath(rel);
}

QImage load(const QString& relative)
{
    return readImage(path(relative));
}

QString bitmapPath(int resourceId)
{
    return path(QStringLiteral("skin/Bitmap/%1.png").arg(resourceId));
}

QImage loadBitmap(int resourceId)
{
    return readImage(bitmapPath(resourceId));
}

QImage withTransparentColour(const QImage& image, QRgb colour)
{
    // ARGB32 guarantees one QRgb per pixel, which the cast of each scan line below relies on.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = colour & 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] & 0x00FFFFFF) == key)
                line[x] = 0;
        }
    }
    return out;
}

} // namespace skin
