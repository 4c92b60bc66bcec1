/*
 * Draws the adviser's list of steps and decides which step follows or precedes another. The
 * constructor builds a label, and where the table asks for it a hidden tick, for each row of
 * kSteps. SetMode fills m_modeMark, where a nonzero entry makes a step a stop for Previous and
 * Next, so it has to run before either is used. SetState and SetMark change only the look and the
 * recorded state of a single step; they do not affect the walk.
 */
#include "chplan/CpaStepList.h"

#include "spectrum/CPAStatic.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace {

// A row's place in the table is its step number, which also indexes the texts, ticks and states;
// inserting a row shifts them all.
struct StepRow {
    int labelId;
    const char* text;
    int markId; // 0: none
    QRect rect;
};

constexpr StepRow kSteps[CpaStepList::kStepCount] = {
    {1704, "Introduction", 1716, {30, 13, 153, 30}},
    {1705, "Select target bands", 1717, {30, 51, 153, 30}},
    {1706, "Input known channels", 0, {30, 89, 153, 16}},
    {1707, "Active TV channels", 1718, {45, 113, 138, 16}},
    {1708, "Other wireless system", 1719, {45, 137, 138, 30}},
    {1710, "Detect occupied channels", 1720, {30, 175, 153, 30}},
    {1711, "Stability conditions", 1721, {30, 213, 153, 30}},
    {1712, "Select available channels", 1722, {30, 251, 153, 30}},
    {1713, "Assign channels to receivers", 1723, {30, 289, 153, 30}},
    {1714, "Complete", 0, {30, 342, 153, 30}},
};

// A font 15 pixels high is its cell height, leading included: Arial's
// letters are 13 pixels, and at 15 the labels wrap into each other.
constexpr int kStepFontPixels = 13;

// States 2 and 3 share white; font() tells them apart by weight and underline.
QColor stateColour(int state)
{
    if (state == 0)
        return QColor(128, 128, 128);
    if (state == 1)
        return QColor(220, 220, 220);
    return QColor(255, 255, 255);
}

} // namespace

CpaStepList::CpaStepList(QWidget& dialog, platform::Handle notify, std::array<bool, kStepCount>& marks)
    : m_marks(marks)
{
    QFont normal(QStringLiteral("Arial"));
    normal.setPixelSize(kStepFontPixels);
    // Texts start at the top of their cells, so that a mark or a dash sits
    // on the first line of a text wrapped onto two.
    const int line = QFontMetrics(normal).height();
    for (int i = 0; i < kStepCount; ++i) {
        const StepRow& s = kSteps[i];
        auto* label = new CCPAStatic(i, &dialog);
        label->setObjectName(QString::number(s.labelId));
        label->setGeometry(s.rect);
        label->SetNotifyTarget(notify);
        auto* text = new QLabel(QString::fromLatin1(s.text), label);
        text->setTextFormat(Qt::PlainText);
        text->setGeometry(0, 0, s.rect.width(), s.rect.height());
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The text covers its whole parent label, so mouse events must pass through it to reach
        // the CCPAStatic beneath.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->setFont(normal);
        m_texts[static_cast<size_t>(i)] = text;
        if (s.markId) {
            auto* mark = new QLabel(QStringLiteral("\u2713"), &dialog);
            mark->setObjectName(QString::number(s.markId));
            mark->setGeometry(14, s.rect.y(), 14, line);
            mark->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            mark->setStyleSheet(QStringLiteral("color: rgb(120,200,120); background: transparent;"));
            mark->hide();
            m_markLabels[static_cast<size_t>(i)] = mark;
        }
    }
    // The two heights repeat the y of the indented rows 3 and 4 in kSteps, and have to move with
    // them.
    for (auto [id, y] : {std::pair{1797, 113}, std::pair{1798, 137}}) {
        auto* dash = new QLabel(QStringLiteral("-"), &dialog);
        dash->setObjectName(QString::number(id));
        dash->setGeometry(39, y, 5, line);
        dash->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        dash->setStyleSheet(QStringLiteral("color: rgb(220,220,220); background: transparent;"));
    }
}

QFont CpaStepList::font(int state)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(kStepFontPixels);
    f.setWeight(state == 2 ? QFont::DemiBold : QFont::Normal);
    f.setUnderline(state == 3);
    return f;
}

void CpaStepList::SetState(int step, int state)
{
    m_state[static_cast<size_t>(step)] = state;
    QLabel* text = m_texts[static_cast<size_t>(step)];
    text->setFont(font(state));
    const QColor c = stateColour(state);
    text->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3); background: transparent;")
                            .arg(c.red())
                            .arg(c.green())
                            .arg(c.blue()));
}

// The mark is recorded even for a step without a tick label, where nothing is shown.
void CpaStepList::SetMark(int step, bool shown)
{
    m_marks[static_cast<size_t>(step)] = shown;
    if (QLabel* mark = m_markLabels[static_cast<size_t>(step)])
        mark->setVisible(shown);
}

// Steps 0, 5, 7 and 8 are stops in both modes; 1, 3, 4 and 6 only in advanced mode, and otherwise
// they are greyed. The heading has no page, so it is never a stop. The last step needs no entry
// because Next ends there anyway. The states are reset as well, with step 0 as the highlighted
// one; ticks already shown stay.
void CpaStepList::SetMode(int advanced)
{
    for (int s : {0, 5, 7, 8})
        m_modeMark[static_cast<size_t>(s)] = kSteps[s].markId;
    m_modeMark[kHeadingStep] = 0;
    m_modeMark[kLastStep] = 0;
    for (int s : {1, 3, 4, 6})
        m_modeMark[static_cast<size_t>(s)] = advanced ? kSteps[s].markId : 0;
    SetState(0, 2);
    for (int s : {5, 7, 8, 9})
        SetState(s, 1);
    for (int s : {1, 2, 3, 4, 6})
        SetState(s, advanced ? 1 : 0);
}

// Skips steps that are no stops: from 5 this gives 4 in advanced mode and 0 otherwise. From 0 it
// stays at 0.
int CpaStepList::Previous(int from) const
{
    int s = from - 1;
    while (s > 0 && m_modeMark[static_cast<size_t>(s)] == 0)
        --s;
    return std::max(s, 0);
}

// From 0 this gives 1 in advanced mode and 5 otherwise; from 1 in advanced mode it passes the
// heading and gives 3. At the last step the result stays there.
int CpaStepList::Next(int from) const
{
    int s = from + 1;
    while (s < kLastStep && m_modeMark[static_cast<size_t>(s)] == 0)
        ++s;
    return std::min(s, kLastStep);
}
