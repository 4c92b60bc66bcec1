/*
 * Builds the skin paths of the battery and encryption images and keeps every image in memory. The
 * first call of instance() runs the constructor, which loads each combination through the two path
 * methods. The getters then only index the arrays, clamping battery index and scale to their ends.
 */
#include "status/SimpleStatusImages.h"

#include "controls/Skin.h"

#include <algorithm>

QString SimpleStatusImages::batteryFile(bool large, int index, bool selected)
{
    return QStringLiteral("skin//SimpleStatusView//%1//battery_%2%3.png")
        .arg(large ? QLatin1Char('l') : QLatin1Char('s'))
        .arg(index)
        .arg(selected ? QStringLiteral("_sel") : QString());
}

QString SimpleStatusImages::encryptionFile(int scale)
{
    // Scales 0 and 1 share the s folder, so 1 gives s//encryption_m.png; the clamp turns 5 into 2.
    static const char* const kNames[] = {"s//encryption_s.png", "s//encryption_m.png", "l//encryption_l.png"};
    return QStringLiteral("skin//SimpleStatusView//") + QLatin1String(kNames[std::clamp(scale, 0, 2)]);
}

const SimpleStatusImages& SimpleStatusImages::instance()
{
    static const SimpleStatusImages images;
    return images;
}

SimpleStatusImages::SimpleStatusImages()
{
    for (int l = 0; l < 2; ++l)
        for (int i = 0; i < 9; ++i)
            for (int sel = 0; sel < 2; ++sel)
                m_battery[l][i][sel] = skin::load(batteryFile(l != 0, i, sel != 0));
    for (int s = 0; s < 3; ++s)
        m_encryption[s] = skin::load(encryptionFile(s));
}

const QImage& SimpleStatusImages::battery(bool large, int index, bool selected) const
{
    return m_battery[large ? 1 : 0][std::clamp(index, 0, 8)][selected ? 1 : 0];
}

const QImage& SimpleStatusImages::encryption(int scale) const
{
    return m_encryption[std::clamp(scale, 0, 2)];
}
