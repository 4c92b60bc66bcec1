#pragma once
// A renderer of a frequency graph: Draw renders the whole picture into an
// image that its canvas only blits, so rendering happens when the data
// change and never on a plain repaint.
#include <QImage>
#include <memory>

class CStaticGraph;

class CGraphBase {
public:
    CGraphBase() = default;
    CGraphBase(const CGraphBase&) = delete;
    CGraphBase& operator=(const CGraphBase&) = delete;
    virtual ~CGraphBase() = default;

    // Renders; with redraw non-zero the canvas repaints from the new picture.
    virtual void Draw(int redraw) { (void)redraw; }

protected:
    // Replaces the renderer's picture and hands it to the canvas.
    static void HandToCanvas(CStaticGraph* canvas, std::unique_ptr<QImage>& cached, QImage picture, int redraw);
    // The canvas must not keep a picture its renderer is about to free.
    static void Detach(CStaticGraph* canvas, const std::unique_ptr<QImage>& cached);
};
