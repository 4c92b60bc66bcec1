#pragma once
// Within its scope a clip the painter sets is not cut against the paint
// event's region. For a widget that paints a frame's many small rectangles
// (a status page, the simple viewer's panels), each clipping itself to the
// rectangles of the region it draws in: cutting a clip against a region of a
// few hundred rectangles is a pass over all of them, once per clip. The
// painter's own clip to the region stays for what is drawn with no clip of
// its own, so everything drawn must stay inside the event's region.
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

class RegionCutSkipped {
public:
    explicit RegionCutSkipped(QPainter& p) : m_engine(p.paintEngine())
    {
        if (m_engine) {
            m_region = m_engine->systemClip();
            m_engine->setSystemClip(QRegion());
        }
    }
    ~RegionCutSkipped()
    {
        if (m_engine)
            m_engine->setSystemClip(m_region);
    }
    RegionCutSkipped(const RegionCutSkipped&) = delete;
    RegionCutSkipped& operator=(const RegionCutSkipped&) = delete;

private:
    QPaintEngine* m_engine;
    QRegion m_region;
};
