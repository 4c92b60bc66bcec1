#pragma once
// Draws a row of the chart forms' list: a striped two-line text area beside a
// grey box with the row's number, and holds how the rows are drawn.
#include <QColor>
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

    bool showNumbers() const { return m_showNumbers; }
    void setShowNumbers(bool show);
    bool numberByRow() const { return m_numberByRow; }
    void setNumberByRow(bool byRow);
    int fixedNumber() const { return m_fixedNumber; }
    void setFixedNumber(int number);
    int numberColumnWidth() const { return m_numberColumnWidth; }
    QColor textColour() const { return m_textColour; }
    void setTextColour(const QColor& colour);
    // The number a row shows in its number box.
    int RowNumber(int row) const;

private:
    CXListBox& m_list;
    int m_fixedNumber = 255;
    bool m_numberByRow = true;
    bool m_showNumbers = true;
    int m_numberColumnWidth = 26;
    QColor m_textColour{215, 215, 215};
};
