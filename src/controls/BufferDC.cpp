/*
 * Clips painting to the event's region, or the whole window without an event.
 */
#include "controls/BufferDC.h"

#include <QPaintEvent>
#include <QWidget>

CBufferDC::CBufferDC(QWidget* window, const QPaintEvent* event)
    : QPainter(window)
    , m_client(window->rect())
    , m_invalid(event ? event->region() : QRegion(window->rect()))
{
    setClipRegion(m_invalid);
}
