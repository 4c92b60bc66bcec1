#pragma once
// The status rows' skin images, loaded once and shared by every row of every
// page. A missing file leaves a null image, which is simply not drawn.
#include <QImage>
#include <QString>

#include <array>

enum class StatusImage : int {
    RfOn, RfAlertPeak, RfOff, RfLevelBkg, RfLevelA, RfLevelB, QlBkg, QlOn, QlOff,
    AfPeakBkg, AfPeakOn, AfPeakOff, EncryptionAlert, CodecAlert,
    kCount
};

// Images in three variants by the row's background.
enum class StatusIcon : int {
    BatteryWhite, Battery1, RfPowerH, RfPowerM, RfPowerL, RfPower, Int, Ext,
    Lqi0, Lqi1, Lqi2, Lqi3, LqiLinkLost,
    kCount
};
enum class RowVariant : int { Even, Odd, Selected };

class StatusImages {
public:
    static const StatusImages& instance();
    // The file names below the skin folder, as the skin generator writes them.
    static QString fileOf(StatusImage image);
    static QString fileOf(StatusIcon icon, RowVariant variant);

    const QImage& get(StatusImage image) const { return m_images[std::size_t(image)]; }
    const QImage& get(StatusIcon icon, RowVariant variant) const
    {
        return m_icons[std::size_t(icon)][std::size_t(variant)];
    }

private:
    StatusImages();
    std::array<QImage, std::size_t(StatusImage::kCount)> m_images;
    std::array<std::array<QImage, 3>, std::size_t(StatusIcon::kCount)> m_icons;
};
