/*
 * Keeps the grid's headings, alignments and rows in step and answers the view from them.
 * Insertions clamp the index and return the one used; structural changes sit between Qt's begin
 * and end calls, so attached views hear of them. A new row or column adds texts but no cell
 * records.
 */
#include "controls/XListModel.h"
#include "controls/XListHelpers.h"

int XListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a cell as parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int XListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant XListModel::data(const QModelIndex& index, int role) const
{
    const XListRow* r = row(index.row());
    if (!r || role != Qt::DisplayRole)
        return {};
    return RemoveAmpersandPrefixes(r->texts.value(index.column()));
}

QVariant XListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section) | Qt::AlignVCenter);
    return {};
}

Qt::Alignment XListModel::alignment(int column) const
{
    return column >= 0 && column < int(m_align.size()) ? m_align[column] : Qt::AlignLeft;
}

int XListModel::insertColumnAt(int index, const QString& heading, Qt::Alignment align)
{
    // With 3 columns, 9 is taken as 3 (append) and -1 as 0.
    index = std::clamp(index, 0, int(m_headings.size()));
    beginInsertColumns({}, index, index);
    m_headings.insert(index, heading);
    m_align.insert(m_align.begin() + index, align);
    for (XListRow& r : m_rows)
        r.texts.insert(index, QString());
    endInsertColumns();
    return index;
}

int XListModel::insertRowAt(int index, const QString& text)
{
    index = std::clamp(index, 0, int(m_rows.size()));
    beginInsertRows({}, index, index);
    XListRow r;
    // One text per heading keeps texts as long as the headings; cells stays empty, which the
    // painter takes as a row to skip.
    for (int c = 0; c < m_headings.size(); ++c)
        r.texts.append(c == 0 ? text : QString());
    m_rows.insert(m_rows.begin() + index, std::move(r));
    endInsertRows();
    return index;
}

bool XListModel::removeRowAt(int row)
{
    // Checked before beginRemoveRows, which must be given existing rows.
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void XListModel::removeAllRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
