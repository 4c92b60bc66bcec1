/*
 * Builds skin file names from the image enums and loads the whole set into one shared object. An
 * enum value is the index into its name table and a row variant the index into the suffixes, so
 * get() is plain array indexing when a row draws. The first call of instance() does the loading.
 */
#include "status/StatusImages.h"

#include "controls/Skin.h"

namespace {
const char* const kImageNames[] = {
    "RF_on.png",       "RF_ALERT_PEAK.png", "RF_off.png",   "RF_level_bkg.png",     "RF_level_a.png",
    "RF_level_b.png",  "QL_bkg.png",        "QL_on.png",    "QL_off.png",           "AFPEAK_bkg.png",
    "AFPEAK_on.png",   "AFPEAK_off.png",    "ENCRYPTION_ALERT.bmp", "CODEC_ALERT.bmp",
};
const char* const kIconNames[] = {
    "icon_battery_white", "icon_battery_1", "icon_RF_POWER_H", "icon_RF_POWER_M", "icon_RF_POWER_L",
    "icon_RF_POWER",      "icon_INT",       "icon_EXT",        "icon_LQI_0",      "icon_LQI_1",
    "icon_LQI_2",         "icon_LQI_3",     "icon_LQI_linkl_lost",
};
const char* const kVariantSuffix[] = {"_even.bmp", "_odd.bmp", "_sel.bmp"};
// Only the lengths are checked here. Names and enumerators must also stand in the same order, or a
// wrong image shows, so move both together.
static_assert(std::size(kImageNames) == std::size_t(StatusImage::kCount));
static_assert(std::size(kIconNames) == std::size_t(StatusIcon::kCount));
} // namespace

QString StatusImages::fileOf(StatusImage image)
{
    return QStringLiteral("skin//StatusView//") + QLatin1String(kImageNames[int(image)]);
}

// For example Lqi2 with Odd takes name 10 and suffix 1: skin//StatusView//icon_LQI_2_odd.bmp.
QString StatusImages::fileOf(StatusIcon icon, RowVariant variant)
{
    return QStringLiteral("skin//StatusView//") + QLatin1String(kIconNames[int(icon)])
           + QLatin1String(kVariantSuffix[int(variant)]);
}

namespace {
// In the format the painter blends without converting on every draw.
QImage loadForDrawing(const QString& file)
{
    const QImage image = skin::load(file);
    if (image.isNull())
        return image;
    // Opaque images are copied, not blended.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}
} // namespace

StatusImages::StatusImages()
{
    for (int i = 0; i < int(StatusImage::kCount); ++i)
        m_images[std::size_t(i)] = loadForDrawing(fileOf(StatusImage(i)));
    for (int i = 0; i < int(StatusIcon::kCount); ++i)
        for (int v = 0; v < 3; ++v)
            m_icons[std::size_t(i)][std::size_t(v)] = loadForDrawing(fileOf(StatusIcon(i), RowVariant(v)));
}

const StatusImages& StatusImages::instance()
{
    // Built on the first call, which therefore reads all 14 + 13 * 3 = 53 files.
    static const StatusImages images;
    return images;
}
