/*
 * Edits the guard distances to three kinds of interferer, taken from a table of ready conditions
 * or set freely under the custom one. The handlers change m_condition, m_check and m_guard, which
 * are the page's real state; showValues copies them to the widgets, and apply() carries them into
 * the model and then renews the channel list or the graph. LoadFromConfiguration brings the values
 * back from the header when the advisor's reload flag is set.
 */
#include "chplan/CPA_Step6.h"

#include "chplan/CPA_Step7.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "chplan/StabilityConditions.h"
#include "controls/CustomEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QSpinBox>

namespace {
const char* const kCheckText[3] = {"Active TV channels", "Other wireless devices", "Detected spectrum"};
constexpr int kCheckId[3] = {1716, 1717, 1718};
constexpr int kEditId[3] = {1763, 1765, 1767};
constexpr int kSpinId[3] = {1764, 1766, 1768};
constexpr int kGuardLabelId[3] = {1769, 1770, 1771};
constexpr int kKhzLabelId[3] = {1772, 1773, 1774};

// Ties a row to its field of StabilityGuards; the order must match the Row enum and the arrays
// above.
quint16 StabilityGuards::*const kGuardField[3] = {&StabilityGuards::tv, &StabilityGuards::otherDevice,
                                                  &StabilityGuards::spectrum};
} // namespace

CCPA_Step6::CCPA_Step6(CChannelPlanAdvisor& advisor, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Stability conditions"), parent)
{
    m_conditionLabel = addText(1762, QStringLiteral("Condition parameter"), QRect(0, 40, 160, 18));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("1785"));
    m_combo->setGeometry(170, 38, 180, 22);
    m_combo->addItems(StabilityConditionNames());
    m_combo->setCurrentIndex(m_condition);
    for (int i = 0; i < 3; ++i) {
        const int y = 80 + 34 * i;
        auto* c = new QCheckBox(QString::fromLatin1(kCheckText[i]), this);
        c->setObjectName(QString::number(kCheckId[i]));
        c->setGeometry(20, y, 200, 20);
        c->setChecked(true);
        m_checkBox[static_cast<size_t>(i)] = c;
        m_guardLabel[static_cast<size_t>(i)] = addText(kGuardLabelId[i], QStringLiteral("Guard band"),
                                                       QRect(240, y + 2, 90, 16));
        auto* e = new CCustomEdit(this, kEditId[i]);
        e->SetRestricted(false);
        e->SetMargins(1, -1, 3, 3);
        e->setGeometry(335, y, 70, 22);
        e->installEventFilter(this);
        m_edit[static_cast<size_t>(i)] = e;
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::number(kSpinId[i]));
        s->setRange(0, kGuardMaxKHz);
        s->setSingleStep(kGuardStepKHz);
        s->setGeometry(404, y, 18, 22);
        s->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        m_spin[static_cast<size_t>(i)] = s;
        m_khzLabel[static_cast<size_t>(i)] = addText(kKhzLabelId[i], QStringLiteral("kHz"),
                                                     QRect(428, y + 2, 40, 16));
        // clicked is emitted for the user's action and not for setChecked, so showValues can set
        // the box without coming back here.
        connect(c, &QCheckBox::clicked, this, [this, i] { OnInterfererCheck(i); });
        // The spin box reports its new value, while the handler wants steps. Going from 250 to 250
        // plus one step gives delta 1; less than a full step gives 0, and the old value is shown
        // again. valueChanged also fires for setValue, hence the m_showing test.
        connect(s, &QSpinBox::valueChanged, this, [this, i](int v) {
            if (!m_showing)
                OnGuardSpin(i, (v - m_guard[static_cast<size_t>(i)]) / kGuardStepKHz);
        });
        connect(e, &QLineEdit::editingFinished, this, [this, i] {
            if (!m_showing)
                OnGuardEditDone(i);
        });
    }
    connect(m_combo, &QComboBox::activated, this, &CCPA_Step6::OnConditionChange);
    // Needs all the widgets made in the loop above, since it enables and fills them.
    ApplyConditionDefaults(m_condition);
    showValues();
}

bool CCPA_Step6::labelEnabled(int id) const
{
    const QLabel* l = findChild<QLabel*>(QString::number(id));
    return l && l->isEnabled();
}

void CCPA_Step6::setLabel(QLabel* label, bool enabled)
{
    label->setEnabled(enabled);
    label->setStyleSheet(enabled ? QStringLiteral("color: rgb(220,220,220); background: transparent;")
                                 : QStringLiteral("color: rgb(128,128,128); background: transparent;"));
}

void CCPA_Step6::showValues()
{
    // Set while the widgets are filled, so that their change signals do not write the shown values
    // back into m_guard and call apply().
    m_showing = true;
    m_combo->setCurrentIndex(m_condition);
    for (size_t i = 0; i < 3; ++i) {
        m_checkBox[i]->setChecked(m_check[i] != 0);
        m_edit[i]->setText(QString::number(m_guard[i]));
        m_spin[i]->setValue(m_guard[i]);
    }
    m_showing = false;
}

// Takes the guards of a condition from the table and unlocks the row controls for the custom
// condition alone. The marks in m_check are left as they are.
void CCPA_Step6::ApplyConditionDefaults(int condition)
{
    const StabilityGuards& g = StabilityGuardTable()[static_cast<size_t>(std::clamp(condition, 0, 3))];
    for (size_t i = 0; i < 3; ++i)
        m_guard[i] = g.*kGuardField[i];
    const bool custom = condition == kStabilityCustom;
    setLabel(m_conditionLabel, custom);
    for (size_t i = 0; i < 3; ++i) {
        m_checkBox[i]->setEnabled(custom);
        m_edit[i]->setEnabled(custom);
        m_spin[i]->setEnabled(custom);
        setLabel(m_guardLabel[i], custom);
        setLabel(m_khzLabel[i], custom);
    }
    showValues();
}

void CCPA_Step6::ApplyEnableStates(int condition)
{
    // ApplyConditionDefaults does the greying but also overwrites m_guard with the table's values;
    // the saved copy brings the loaded ones back.
    if (condition != kStabilityCustom) {
        const auto guards = m_guard;
        ApplyConditionDefaults(condition);
        m_guard = guards;
        showValues();
        return;
    }
    setLabel(m_conditionLabel, true);
    for (size_t i = 0; i < 3; ++i) {
        const bool on = m_check[i] != 0;
        m_checkBox[i]->setEnabled(true);
        m_edit[i]->setEnabled(on);
        m_spin[i]->setEnabled(on);
        setLabel(m_guardLabel[i], on);
        setLabel(m_khzLabel[i], on);
    }
}

void CCPA_Step6::LoadFromConfiguration()
{
    // One-shot flag: further calls leave the user's edits alone until something such as Reset sets
    // it again.
    if (!m_advisor.step6Reload)
        return;
    m_advisor.step6Reload = false;
    const CpaFileHeader& h = m_advisor.model().header();
    if (h.stabilityFlag) {
        // The header counts conditions from 1 and m_condition from 0: 2 becomes 1, while 0 and 1
        // both become 0.
        m_condition = std::clamp(int(h.stabilityCondition) - 1, 0, 3);
        m_check = {h.useTvChannels ? 1 : 0, h.useOtherDevices ? 1 : 0, h.useSpectrum ? 1 : 0};
        m_guard = {h.tvGuardKhz, h.otherDeviceGuardKhz, h.spectrumGuardKhz};
        showValues();
        ApplyEnableStates(m_condition);
    } else {
        ApplyConditionDefaults(m_condition);
    }
    showValues();
}

void CCPA_Step6::Reset()
{
    m_condition = kStabilityStandard;
    m_check = {1, 1, 1};
    ApplyConditionDefaults(m_condition);
    m_advisor.step6Reload = true;
}

void CCPA_Step6::OnConditionChange(int condition)
{
    // The custom guards are parked in the table's custom slot before another condition replaces
    // them, so choosing Custom again brings them back.
    if (m_condition == kStabilityCustom) {
        StabilityGuards& custom = StabilityGuardTable()[kStabilityCustom];
        for (size_t i = 0; i < 3; ++i)
            custom.*kGuardField[i] = static_cast<quint16>(m_guard[i]);
    }
    m_condition = std::clamp(condition, 0, 3);
    // All rows on agrees with ApplyConditionDefaults, which enables the three rows under Custom
    // without looking at the checks.
    m_check = {1, 1, 1};
    ApplyConditionDefaults(m_condition);
    apply();
}

void CCPA_Step6::OnInterfererCheck(int row)
{
    const size_t i = static_cast<size_t>(row);
    m_check[i] = m_checkBox[i]->isChecked() ? 1 : 0;
    m_edit[i]->setEnabled(m_check[i] != 0);
    m_spin[i]->setEnabled(m_check[i] != 0);
    setLabel(m_guardLabel[i], m_check[i] != 0);
    setLabel(m_khzLabel[i], m_check[i] != 0);
    apply();
}

void CCPA_Step6::OnGuardSpin(int row, int delta)
{
    const size_t i = static_cast<size_t>(row);
    m_guard[i] = std::clamp(m_guard[i] + delta * kGuardStepKHz, 0, kGuardMaxKHz);
    showValues();
    apply();
}

void CCPA_Step6::OnGuardEditDone(int row)
{
    const size_t i = static_cast<size_t>(row);
    m_guard[i] = ValidateGuardValue(m_edit[i]->text());
    showValues();
    apply();
}

int CCPA_Step6::rowOf(QObject* edit) const
{
    for (int i = 0; i < 3; ++i)
        if (m_edit[static_cast<size_t>(i)] == edit)
            return i;
    return -1;
}

bool CCPA_Step6::eventFilter(QObject* watched, QEvent* event)
{
    const int row = rowOf(watched);
    if (row < 0 || event->type() != QEvent::KeyPress)
        return CCPA_Page::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    CCustomEdit* edit = m_edit[static_cast<size_t>(row)];
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnGuardEditDone(row);
        edit->selectAll();
        return true; // never reaches the wizard's default button
    case Qt::Key_Escape:
        // Escape drops the typed text and shows the last accepted guard again; returning true
        // keeps the key from going further.
        edit->setText(QString::number(m_guard[static_cast<size_t>(row)]));
        edit->selectAll();
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        break;
    }
    const QString text = key->text();
    // Keys without text, such as function keys, pass. Of the others a single ASCII digit passes;
    // the test below 128 turns away digits of other scripts, which isDigit accepts too.
    if (text.isEmpty())
        return false;
    return !(text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128);
}

void CCPA_Step6::WriteToHeader()
{
    ChannelPlanAdviserModel& model = m_advisor.model();
    model.pages.stabilityIndex = m_condition;
    model.pages.tvCheck = m_check[0] != 0;
    model.pages.otherDeviceCheck = m_check[1] != 0;
    model.pages.spectrumCheck = m_check[2] != 0;
    model.pages.tvGuard = static_cast<quint16>(m_guard[0]);
    model.pages.otherDeviceGuard = static_cast<quint16>(m_guard[1]);
    model.pages.spectrumGuard = static_cast<quint16>(m_guard[2]);
    // Works from the page values set above, so it comes last.
    model.ApplyStabilityConditions();
}

void CCPA_Step6::apply()
{
    WriteToHeader();
    ChannelPlanAdviserModel& model = m_advisor.model();
    m_advisor.InvalidateStep8();
    // The availability map is renewed before the list, whose channel test reads it.
    // RefreshGroupList returns at once unless step7Rebuild is set, and it redraws the graph
    // itself, so the other branch has to call RedrawGraph on its own.
    if (model.header().channelsFlag) {
        model.ComputeAvailabilityMap();
        model.step7Rebuild = true;
        m_advisor.pages().step7().RefreshGroupList();
    } else {
        m_advisor.RedrawGraph();
    }
}
