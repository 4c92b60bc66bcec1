#pragma once
// The main window's placement as kept in the application profile: a 44-byte
// record (length, flags, show state, minimised and maximised positions,
// normal rectangle), eleven little-endian 32-bit values.
#include <QByteArray>
#include <QRect>
#include <optional>

struct WindowPlacement {
    static constexpr int kSize = 44;
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMaximized = 3;

    int flags = 0;
    int showCmd = kShowNormal;
    QRect normal; // left, top, right, bottom are stored inclusive-exclusive as the platform did

    QByteArray toBytes() const;
    // Nothing when the blob is not a 44-byte record with its own length first,
    // or its rectangle is one no screen can hold.
    static std::optional<WindowPlacement> fromBytes(const QByteArray& bytes);
};
