#pragma once
// The adviser's list of steps down its left side: a label per step in its
// state (0 unavailable, 1 available, 2 current, 3 under the pointer), the
// check mark of a step that was visited, and which steps the mode offers.
#include "platform/MessageTarget.h"

#include <QFont>

#include <array>

class CCPAStatic;
class QLabel;
class QWidget;

class CpaStepList {
public:
    static constexpr int kStepCount = 10;
    static constexpr int kHeadingStep = 2; // a heading, never a page
    static constexpr int kLastStep = 9;

    // The labels are made on `dialog` and report to `notify`; the marks are
    // kept in `marks` (the configuration saves them).
    CpaStepList(QWidget& dialog, platform::Handle notify, std::array<bool, kStepCount>& marks);

    int State(int step) const { return m_state[static_cast<size_t>(step)]; }
    void SetState(int step, int state);
    void SetMark(int step, bool shown);
    bool MarkShown(int step) const { return m_marks[static_cast<size_t>(step)]; }
    // The steps of Basic (0) or Advanced mode, the first one current.
    void SetMode(int advanced);
    // The step is one of the mode's.
    bool Offered(int step) const { return m_modeMark[static_cast<size_t>(step)] != 0; }
    // The mode's step before and after `from`.
    int Previous(int from) const;
    int Next(int from) const;

private:
    static QFont font(int state);

    std::array<bool, kStepCount>& m_marks;
    std::array<int, kStepCount> m_modeMark{};
    std::array<int, kStepCount> m_state{};
    std::array<QLabel*, kStepCount> m_texts{};
    std::array<QLabel*, kStepCount> m_markLabels{};
};
