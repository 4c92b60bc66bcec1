#pragma once
// The grid's column header. The style draws each section once; later paints
// copy that picture, as the style lays the heading's text out again on every
// paint, which cost more than all the grid's cells together.
#include <QCache>
#include <QHeaderView>
#include <QImage>

class XListHeaderView : public QHeaderView {
public:
    explicit XListHeaderView(QWidget* parent);

    // Off only to compare with the style's own drawing.
    static void setPicturesEnabled(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void changeEvent(QEvent* event) override;

private:
    // All that the style's drawing of a section depends on.
    struct SectionKey {
        QString text;
        QSize size;
        int state = 0;
        int textAlignment = 0;
        int iconAlignment = 0;
        int position = 0;
        int selectedPosition = 0;
        int sortIndicator = 0;
        int direction = 0;
        int elide = 0;
        bool dragTarget = false;
        qint64 icon = 0;
        qint64 palette = 0;
        QRgb pen = 0;
        friend bool operator==(const SectionKey&, const SectionKey&) = default;
    };
    friend size_t qHash(const SectionKey& key, size_t seed);

    // The section drawn by the style on a picture of its size; a null picture
    // when the drawing is not opaque (it would blend otherwise onto the ground).
    const QImage* picture(const QPainter& painter, const SectionKey& key, int logicalIndex) const;

    mutable QCache<SectionKey, QImage> m_pictures;
    // picturesCopyExactly for the painter of the paint under way.
    mutable const QPainter* m_checkedPainter = nullptr;
    mutable bool m_checkedCopiesExactly = false;
};
