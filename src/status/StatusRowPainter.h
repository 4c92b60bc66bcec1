#pragma once
// How a status row looks: its columns by the display word, the skin images
// by state, the blinking indications and the meters. It remembers what the
// last paint showed and where the two tool tips answer.
#include <QRect>
#include <QString>

#include <span>

class CQKBBaseForm;
class CQKBForm;
class QImage;
class QRegion;
class QPainter;
struct ChannelRecord;
struct ReceiverRecord;
struct StatusContext;
struct StatusRowLayout;

// What the last paint of a row showed, for checks without pixels.
struct RowPaintTrace {
    bool painted = false;
    bool live = false;
    int afAction = 0;          // AfIndicationAction of the AF column, 0 without conditions
    bool muting = false;       // the "Muting" indication
    bool afBars = false;
    int peakX = -1;            // the peak marker's x, -1 none
    bool peakRed = false;
    bool battery = false;      // any battery image
    int batteryBars = 0;
    int syncIcon = -1;         // StatusIcon of the sync source, -1 none
    int linkIcon = -1;         // StatusIcon of the link, -1 none
    int rfPowerIcon = -1;      // StatusIcon over the RF power icon, -1 none
    int labelX = -1;
    QString shownLabel;
};

class StatusRowPainter {
public:
    StatusRowPainter(CQKBForm& row, CQKBBaseForm& page, const StatusContext& context)
        : m_row(row), m_page(page), m_context(context)
    {
    }

    // Paints `region` of the row (the row's coordinates) with `p`, whose
    // origin is the row's. Everything is drawn under a clip inside the
    // region, so `p` need not clip to it itself.
    void paint(QPainter& p, const QRegion& region);
    const RowPaintTrace& lastPaint() const { return m_paint; }
    // The receiver's name as the name column last painted it (paints of the live columns leave it).
    const QString& shownChannelText() const { return m_shownChannelText; }
    // The two tool tips: the label's and the channel label's.
    QString toolTipAt(const QPoint& pos) const;

private:
    // `columns`: the region's rectangles, each column's pieces joined.
    void paintLiveColumns(QPainter& p, const StatusRowLayout& l, ReceiverRecord& rx, ChannelRecord& ch, bool live,
                          int variant, const QRegion& region, std::span<const QRect> columns);
    // `draw` false: only the Mute button follows the channel; nothing is drawn.
    void paintAfColumn(QPainter& p, const StatusRowLayout& l, ReceiverRecord* rx, ChannelRecord* ch, bool live,
                       bool draw);
    // Lit segments come from `lit` when given, else are filled.
    void paintAfBars(QPainter& p, const StatusRowLayout& l, const QImage* lit);
    void paintIcons(QPainter& p, const StatusRowLayout& l, const ReceiverRecord& rx, const ChannelRecord& ch,
                    bool live, int variant);

    CQKBForm& m_row;
    CQKBBaseForm& m_page;
    const StatusContext& m_context;
    RowPaintTrace m_paint;
    RowPaintTrace m_previous; // the trace of the paint before: what a partial paint leaves on screen
    const QImage* m_lit = nullptr; // this paint's lit picture
    unsigned m_shownLabelRevision = ~0u; // the label the shown text was made from
    QString m_shownLabel;
    QString m_shownChannelText;
    QRect m_labelTipRect, m_channelTipRect; // where the two tool tips answer
};
