#pragma once
// Draws a row of the chart forms' list: a striped two-line text area beside a
// grey box with the row's number.
#include <QStyledItemDelegate>

class CXListBox;

class XListBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit XListBoxDelegate(CXListBox& list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr int kTextTop = 5;
    static constexpr int kNumberTop = 10;
    static constexpr int kNumberPixelSize = 23;
    static constexpr int kMinNumberPixelSize = 12;

private:
    CXListBox& m_list;
};
