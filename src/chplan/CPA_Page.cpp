/*
 * Builds the fixed-size dark page with its title and hint, and gives derived pages helpers that
 * create labels and tick lists as children of the page, so Qt deletes them with it.
 */
#include "chplan/CPA_Page.h"

#include "controls/XListCtrlChPlan.h"

#include <QPainter>

CCPA_Page::CCPA_Page(CChannelPlanAdvisor& advisor, const QString& title, QWidget* parent)
    : QWidget(parent), m_advisor(advisor)
{
    resize(kWidth, kHeight);
    QLabel* t = addText(1715, title, QRect(0, 0, 400, 22));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    t->setFont(f);
    // Replaces the grey style sheet that addText has just set.
    t->setStyleSheet(QStringLiteral("color: rgb(255,255,255); background: transparent;"));
    addText(1801, QStringLiteral("Click \"Next\" to proceed."), QRect(0, 282, 300, 14));
}

QLabel* CCPA_Page::addText(int id, const QString& text, QRect rect)
{
    auto* l = new QLabel(text, this);
    // The id serves as a lookup name and need not be unique: pages pass 0 for several texts.
    l->setObjectName(QString::number(id));
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(rect);
    l->setStyleSheet(QStringLiteral("color: rgb(220,220,220); background: transparent;"));
    return l;
}

CXListCtrlChPlan* CCPA_Page::addTickList(int id, const QString& heading)
{
    auto* list = new CXListCtrlChPlan(false, this);
    list->setObjectName(QString::number(id));
    list->setGeometry(0, 52, 560, 220);
    list->SetRowHeight(20);
    list->InsertColumn(0, QString(), Qt::AlignLeft, 21);
    list->InsertColumn(1, heading, Qt::AlignLeft, 520);
    return list;
}

void CCPA_Page::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The labels have transparent backgrounds, so this fill is what shows behind their text.
    p.fillRect(rect(), QColor(38, 38, 38));
}
