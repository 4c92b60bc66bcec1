#pragma once
// What every adviser page shares: the page brush, the title and the hint.
#include <QLabel>
#include <QWidget>

class CChannelPlanAdvisor;

class CCPA_Page : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 807;
    static constexpr int kHeight = 296;

    CCPA_Page(CChannelPlanAdvisor& advisor, const QString& title, QWidget* parent);

protected:
    QLabel* addText(int id, const QString& text, QRect rect);
    void paintEvent(QPaintEvent* event) override;

    CChannelPlanAdvisor& m_advisor;
};

// A page that only says what it will hold (steps built elsewhere).
class CCPA_PlaceholderPage final : public CCPA_Page {
    Q_OBJECT
public:
    CCPA_PlaceholderPage(CChannelPlanAdvisor& advisor, const QString& title, QWidget* parent)
        : CCPA_Page(advisor, title, parent)
    {
    }
};
