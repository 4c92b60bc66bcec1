#include "app/DockingStateCheck.h"

#include <QDataStream>
#include <QDockWidget>
#include <QMainWindow>

#include <algorithm>

namespace {

// Markers of the window's state stream.
constexpr int kVersionMarker = 0xff;
constexpr quint8 kDockWidgetState = 0xfd;
constexpr quint8 kToolBarState = 0xfe;
constexpr quint8 kToolBarStateEx = 0xfc;
constexpr quint8 kSequence = 0xfc;
constexpr quint8 kTab = 0xfa;
constexpr quint8 kWidget = 0xfb;

constexpr int kDockAreas = 4;
constexpr int kMaxItems = 64;
constexpr int kMaxDepth = 8;    // nested splits
constexpr int kMaxExtent = QWIDGETSIZE_MAX; // a widget's largest size
// A tab group's limits add its tab bar to its widgets' largest size; the
// restore reads the limits and drops them.
constexpr int kMaxLimit = 2 * QWIDGETSIZE_MAX;
constexpr int kMaxPlace = 1 << 16;          // places and sizes in an area: sums of them never overflow
constexpr quint8 kFloatingFlag = 0x02;
constexpr quint8 kKnownFlags = 0x01 | kFloatingFlag; // visible, floating

bool isExtent(int v, int limit = kMaxExtent) { return v >= -1 && v <= limit; }
bool isCoordinate(int v) { return v >= -kMaxExtent && v <= kMaxExtent; }
bool isOrientation(quint8 o) { return o == Qt::Horizontal || o == Qt::Vertical; }
bool isDockArea(int a)
{
    return a == Qt::LeftDockWidgetArea || a == Qt::RightDockWidgetArea || a == Qt::TopDockWidgetArea
        || a == Qt::BottomDockWidgetArea;
}

// Place and size (within kMaxPlace), then minimum and maximum when `withLimits`.
bool readPlace(QDataStream& in, bool withLimits)
{
    qint32 place = 0, size = 0, minimum = 0, maximum = 0;
    in >> place >> size;
    if (withLimits)
        in >> minimum >> maximum;
    return in.status() == QDataStream::Ok && isExtent(place, kMaxPlace) && isExtent(size, kMaxPlace)
        && isExtent(minimum, kMaxLimit) && isExtent(maximum, kMaxLimit);
}

// A floating dock's window: x, y, width, height; a window has a size.
bool readRect(QDataStream& in)
{
    qint32 x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    return in.status() == QDataStream::Ok && isCoordinate(x) && isCoordinate(y) && w > 0 && h > 0
        && isExtent(w) && isExtent(h);
}

} // namespace

QHash<QString, DockingStateCheck::Dock> DockingStateCheck::DocksOf(const QMainWindow& window)
{
    QHash<QString, Dock> docks;
    for (const QDockWidget* d : window.findChildren<QDockWidget*>())
        docks.insert(d->objectName(), Dock{d->allowedAreas(), d->features().testFlag(QDockWidget::DockWidgetFloatable)});
    return docks;
}

bool DockingStateCheck::Accepts(const QByteArray& state)
{
    m_seen.clear();
    QDataStream in(state);
    in.setVersion(QDataStream::Qt_5_0);
    qint32 marker = 0, version = 0;
    in >> marker >> version;
    if (in.status() != QDataStream::Ok || marker != kVersionMarker || version != m_version)
        return false;
    bool areasRead = false;
    while (!in.atEnd()) {
        quint8 section = 0;
        in >> section;
        if (section == kDockWidgetState && !areasRead) {
            areasRead = true;
            if (!readAreas(in))
                return false;
        } else if (section == kToolBarState || section == kToolBarStateEx) {
            qint32 lines = -1;
            in >> lines; // the frame has no tool bars: only an empty list is its own
            if (lines != 0)
                return false;
        } else {
            return false;
        }
        if (in.status() != QDataStream::Ok)
            return false;
    }
    return true;
}

bool DockingStateCheck::readAreas(QDataStream& in)
{
    qint32 count = -1;
    in >> count;
    if (count < 0 || count > kDockAreas)
        return false;
    bool used[kDockAreas] = {};
    for (int i = 0; i < count; ++i) {
        qint32 area = -1;
        in >> area;
        if (area < 0 || area >= kDockAreas || used[area])
            return false;
        used[area] = true;
        // The area's size, its items; an area's index is its bit in Qt::DockWidgetArea.
        if (!readPlace(in, false) || !readInfo(in, Qt::DockWidgetArea(1 << area), 0))
            return false;
    }
    if (!readPlace(in, false)) // the central widget's size
        return false;
    for (int corner = 0; corner < 4; ++corner) {
        qint32 area = 0;
        in >> area;
        if (!isDockArea(area))
            return false;
    }
    return in.status() == QDataStream::Ok;
}

bool DockingStateCheck::readInfo(QDataStream& in, Qt::DockWidgetArea area, int depth)
{
    if (depth > kMaxDepth)
        return false;
    quint8 marker = 0;
    in >> marker;
    if (marker != kSequence && marker != kTab)
        return false;
    qint32 current = -1;
    if (marker == kTab)
        in >> current;
    quint8 orientation = 0;
    qint32 count = -1;
    in >> orientation >> count;
    if (in.status() != QDataStream::Ok || !isOrientation(orientation) || count < 0 || count > kMaxItems
        || current < -1 || current >= std::max(count, 1))
        return false;
    for (int i = 0; i < count; ++i)
        if (!readItem(in, area, depth))
            return false;
    return true;
}

bool DockingStateCheck::readItem(QDataStream& in, Qt::DockWidgetArea area, int depth)
{
    quint8 marker = 0;
    in >> marker;
    if (marker == kWidget)
        return readDock(in, area);
    if (marker == kSequence)
        return readPlace(in, true) && readInfo(in, area, depth + 1);
    return false;
}

bool DockingStateCheck::readDock(QDataStream& in, Qt::DockWidgetArea area)
{
    QString name;
    quint8 flags = 0;
    in >> name >> flags;
    const auto dock = m_docks.constFind(name);
    if (in.status() != QDataStream::Ok || dock == m_docks.cend() || m_seen.contains(name) || (flags & ~kKnownFlags))
        return false;
    m_seen.insert(name);
    // A floating dock keeps its place in the area it goes back to.
    if (!(dock->areas & area))
        return false;
    if (flags & kFloatingFlag)
        return dock->floats && readRect(in); // its window's place
    return readPlace(in, true);
}
