#pragma once
// Draws one simple-viewer panel into its rectangle of any paint device: the
// backdrop that panels alike share, then what a view adds. It remembers what
// it drew last (for the checks), the labels as cut, and where they sit (for
// the tool tips).
#include "status/SimplePanelGeometry.h"
#include "status/SimplePanelView.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <span>
#include <vector>

class QPainter;

class SimplePanelPainter {
public:
    // What the last paint drew.
    struct Painted {
        bool live = false;
        int action = 0;
        int batteryImage = -1;
        int afSegments = 0;
        int graphPoints = 0;
        QString deviceLabel, rowLabel;
        bool encryptionIcon = false, codecText = false, mutingText = false;
    };

    // The painter's origin is the panel's top left; `parts` are disjoint
    // rectangles in panel coordinates, and the painter's clip holds the
    // drawing to them: an element that meets one is drawn whole. `ratio` is
    // the device's pixel ratio. An unbound panel is its background alone.
    void paint(QPainter& p, std::span<const QRect> parts, qreal ratio, const SimplePanelGeometry& g,
               const SimplePanelView* view, bool selected);
    // Appends the parts that differ between two views, moved by `offset`; the
    // whole panel when they differ only where nothing is drawn, so that the
    // record follows too. A part is one element, or one meter segment, so
    // that panels alike share the rows of their parts.
    static void changedParts(const SimplePanelGeometry& g, const SimplePanelView& was, const SimplePanelView& now,
                             const QPoint& offset, std::vector<QRect>& parts);

    const Painted& painted() const { return m_painted; }
    const QString& deviceToolTip() const { return m_deviceToolTip; }
    const QString& rowToolTip() const { return m_rowToolTip; }
    // The label under `pos` and its full text; false over anything else.
    bool toolTipAt(const SimplePanelGeometry& g, const QPoint& pos, QString& text, QRect& area) const;
    void forgetToolTips();

private:
    struct CutLabel {
        QString full, shown;
        int scale = -1;
    };

    static QRect graphBand(const SimplePanelGeometry& g, const SimplePanelView& was, const SimplePanelView& now);
    static const QImage& backdrop(const SimplePanelGeometry& g, bool selected, qreal ratio);
    static void drawBackdrop(QPainter& p, const SimplePanelGeometry& g, bool selected);
    void paintParts(QPainter& p, const SimplePanelGeometry& g, const SimplePanelView& v,
                    std::span<const QRect> clip, bool selected);
    void paintBlock(QPainter& p, const SimplePanelGeometry& g, const SimplePanelView& v,
                    std::span<const QRect> clip);
    static const QString& cutLabel(CutLabel& cache, const QString& full, int scale);

    Painted m_painted;
    CutLabel m_deviceCut, m_rowCut;
    QString m_deviceToolTip, m_rowToolTip;
    QRect m_deviceLabelRect, m_rowLabelRect;
};
