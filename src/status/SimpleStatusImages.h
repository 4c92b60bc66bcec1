#pragma once
// The simple status viewer's skin images, loaded once for every panel. A
// missing file leaves a null image, which is not drawn.
#include <QImage>
#include <QString>

class SimpleStatusImages {
public:
    static const SimpleStatusImages& instance();
    // "skin//SimpleStatusView//s//battery_3_sel.png" and the like.
    static QString batteryFile(bool large, int index, bool selected);
    static QString encryptionFile(int scale);

    const QImage& battery(bool large, int index, bool selected) const;
    const QImage& encryption(int scale) const;

private:
    SimpleStatusImages();
    QImage m_battery[2][9][2];
    QImage m_encryption[3];
};
