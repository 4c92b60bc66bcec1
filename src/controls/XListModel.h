#pragma once
// Rows and columns of a grid: the per-cell records and the stored texts.
// The grid paints from here itself; the model only serves the view's
// geometry, the header and accessibility.
#include "controls/XListCellData.h"
#include "controls/XListInkPicture.h"
#include <QAbstractTableModel>
#include <QSizeF>
#include <QStaticText>
#include <vector>

// A cell text laid out for painting; valid while `source` shares the stored text.
struct XListShownText {
    QString source;
    QStaticText laidOut;
    QStaticText elided; // laidOut cut to fit elidedWidth pixels
    int elidedWidth = -1;
    // Their sizes, kept here as a repaint of many cells would otherwise wait
    // on each text's layout data to be read in.
    QSizeF laidOutSize;
    QSizeF elidedSize;
    // Name laidOut and elided in the painter's picture cache; 0 before the first layout.
    quint64 laidOutId = 0;
    quint64 elidedId = 0;
    XListPictureRef picture;
};

struct XListRow {
    std::vector<XListCellData> cells; // empty: the row has no item data
    QStringList texts;                // stored texts (ampersands as stored)
    mutable std::vector<XListShownText> shown; // paint cache, rebuilt on demand
};

class XListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    int insertColumnAt(int index, const QString& heading, Qt::Alignment align);
    int insertRowAt(int index, const QString& text);
    bool removeRowAt(int row);
    void removeAllRows();

    XListRow* row(int r) { return r >= 0 && r < int(m_rows.size()) ? &m_rows[r] : nullptr; }
    const XListRow* row(int r) const { return r >= 0 && r < int(m_rows.size()) ? &m_rows[r] : nullptr; }
    QString heading(int column) const { return m_headings.value(column); }
    Qt::Alignment alignment(int column) const;
    std::vector<XListRow>& rows() { return m_rows; }

private:
    QStringList m_headings;
    std::vector<Qt::Alignment> m_align;
    std::vector<XListRow> m_rows;
};
