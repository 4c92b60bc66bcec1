#pragma once
// What every adviser page shares: the page brush, the title and the hint.
#include <QLabel>
#include <QWidget>

class CChannelPlanAdvisor;
class CXListCtrlChPlan;

class CCPA_Page : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 807;
    static constexpr int kHeight = 296;

    CCPA_Page(CChannelPlanAdvisor& advisor, const QString& title, QWidget* parent);

protected:
    QLabel* addText(int id, const QString& text, QRect rect);
    // The band and TV pages' list: a tick column and one text column.
    CXListCtrlChPlan* addTickList(int id, const QString& heading);
    void paintEvent(QPaintEvent* event) override;

    CChannelPlanAdvisor& m_advisor;
};
