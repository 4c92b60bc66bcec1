#pragma once
// Painter of a window's paint handler. Qt already paints every widget into
// an off-screen backing store and copies only the invalid part to the
// screen, so this is a painter clipped to the invalid region.
#include <QPainter>
#include <QRegion>

class QPaintEvent;
class QWidget;

class CBufferDC : public QPainter {
public:
    CBufferDC(QWidget* window, const QPaintEvent* event);
    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;
    QRect clientRect() const { return m_client; }
    QRegion invalidRegion() const { return m_invalid; }

private:
    QRect m_client;
    QRegion m_invalid;
};
