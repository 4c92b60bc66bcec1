#include "app/WindowPlacement.h"

#include "platform/ScreenFit.h"

#include <QtEndian>
#include <cstdint>

QByteArray WindowPlacement::toBytes() const
{
    const std::int32_t v[11] = {kSize, flags, showCmd, -1, -1, -1, -1,
                                normal.left(), normal.top(), normal.left() + normal.width(),
                                normal.top() + normal.height()};
    QByteArray out(kSize, '\0');
    for (int i = 0; i < 11; ++i)
        qToLittleEndian<std::int32_t>(v[i], out.data() + 4 * i);
    return out;
}

std::optional<WindowPlacement> WindowPlacement::fromBytes(const QByteArray& bytes)
{
    if (bytes.size() != kSize)
        return std::nullopt;
    std::int32_t v[11];
    for (int i = 0; i < 11; ++i)
        v[i] = qFromLittleEndian<std::int32_t>(bytes.constData() + 4 * i);
    if (v[0] != kSize)
        return std::nullopt;
    // Computed wide: a corrupt blob's corners may lie further apart than an int reaches.
    const std::int64_t width = std::int64_t(v[9]) - v[7];
    const std::int64_t height = std::int64_t(v[10]) - v[8];
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    WindowPlacement p;
    p.flags = v[1];
    p.showCmd = v[2];
    p.normal = QRect(v[7], v[8], int(width), int(height));
    // Checked once here: what is placed from it is then safe to compute with.
    if (!platform::screenCanHold(p.normal))
        return std::nullopt;
    return p;
}
