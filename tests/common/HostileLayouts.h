#pragma once
// Docking-layout files that once held up a start for minutes: elements
// nested one in another, and one start tag with a great many attributes.
#include <QByteArray>

namespace hostile {

inline QByteArray layoutHead()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DockingLayout version=\"1\">\n");
}

// About `bytes` long: elements opened one inside another, never closed.
inline QByteArray deeplyNestedLayout(qsizetype bytes)
{
    QByteArray out = layoutHead();
    out.reserve(bytes);
    while (out.size() + 3 <= bytes)
        out += "<a>";
    return out;
}

// One start tag with `count` attributes.
inline QByteArray manyAttributesLayout(int count)
{
    QByteArray out = layoutHead() + "<Common";
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"\"";
    return out + "/>\n</DockingLayout>\n";
}

} // namespace hostile
