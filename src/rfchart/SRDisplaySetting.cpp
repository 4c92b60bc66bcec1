/*
 * Shows the display options of the chart as a modeless dialog and reports each change to the owner
 * at once. Init loads the options into m_copy and the controls; from then on m_copy holds the last
 * known values, and a control's signal leads to a message only when it differs from them. The
 * radio buttons go through m_view and m_curveSet, from which UpdateEnabling decides which boxes
 * can be used. ReadOptions collects the state from the controls themselves, not from m_copy.
 * Closing by button, Escape or window frame ends in close(), which tells the owner and hides the
 * dialog.
 */
#include "rfchart/SRDisplaySetting.h"

#include "controls/DarkTheme.h"
#include "controls/WholeWindow.h"
#include "rfchart/RecorderMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QColor kText{215, 215, 215};

// Creates a control at a fixed place and uses its number as the object name, so it can be found by
// that number. The text reaches buttons only; for a combo box it is ignored, as that class has no
// setText.
template <class W>
W* place(QWidget* parent, int id, int x, int y, int w, int h, const QString& text = {})
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::number(id));
    widget->setGeometry(x, y, w, h);
    if constexpr (std::is_base_of_v<QAbstractButton, W>)
        widget->setText(text);
    return widget;
}

bool isArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down; }

} // namespace

CSRDisplaySetting::CSRDisplaySetting(platform::Handle owner, QWidget* parent) : QDialog(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("213"));
    setModal(false);
    setFixedSize(kWidth, kHeight);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    setFont(font);
    // Until Init replaces them, these bytes are what report and reportBit compare a change with.
    m_copy.bytes = {0, 1, 1, 0, 7, 7, 1, 0, 1, 1, 1, 1};

    m_overview = place<QRadioButton>(this, 1633, 48, 89, 100, 20, QStringLiteral("Overview"));
    m_hiddenDiversity = place<QRadioButton>(this, 1634, 70, 111, 100, 20, QStringLiteral("Diversity"));
    m_hiddenDiversity->hide();
    const char* overviewTexts[3] = {"ave level", "max level", "min level"};
    for (int k = 0; k < 3; ++k)
        m_overviewBoxes[k] =
            place<QCheckBox>(this, 1635 + k, 70, 133 + 22 * k, 100, 20, QString::fromLatin1(overviewTexts[k]));
    m_detail = place<QRadioButton>(this, 1638, 175, 89, 100, 20, QStringLiteral("Detail"));
    m_individualMax = place<QRadioButton>(this, 1639, 195, 111, 110, 20, QStringLiteral("Individual max"));
    const char* branchTexts[3] = {"a-branch", "b-branch", "diversity"};
    for (int k = 0; k < 3; ++k)
        m_maxBoxes[k] = place<QCheckBox>(this, 1640 + k, 217, 133 + 22 * k, 100, 20, QString::fromLatin1(branchTexts[k]));
    m_individualMin = place<QRadioButton>(this, 1643, 195, 203, 110, 20, QStringLiteral("Individual min"));
    for (int k = 0; k < 3; ++k)
        m_minBoxes[k] = place<QCheckBox>(this, 1644 + k, 217, 225 + 22 * k, 100, 20, QString::fromLatin1(branchTexts[k]));

    // Three radio groups: the view, the hidden diversity choice, the curve set.
    auto* viewGroup = new QButtonGroup(this);
    // All radio buttons share one parent, so without separate groups Qt would treat them as a
    // single exclusive set, and choosing a curve set would clear the view.
    viewGroup->addButton(m_overview, 0);
    viewGroup->addButton(m_detail, 1);
    auto* diversityGroup = new QButtonGroup(this);
    diversityGroup->addButton(m_hiddenDiversity, 1);
    auto* setGroup = new QButtonGroup(this);
    setGroup->addButton(m_individualMax, 0);
    setGroup->addButton(m_individualMin, 1);

    m_ql = place<QComboBox>(this, 1647, 131, 307, 126, 24);
    m_time = place<QComboBox>(this, 1649, 131, 333, 126, 24);
    m_alert = place<QComboBox>(this, 1648, 131, 359, 126, 24);
    m_markList = place<QComboBox>(this, 1651, 131, 385, 126, 24);
    // The items are added before the signals are connected below. The first item added becomes the
    // current one, and this must not reach the owner as a change.
    for (QComboBox* c : {m_ql, m_alert, m_markList})
        c->addItems({QStringLiteral("OFF"), QStringLiteral("ON")});
    // In all four combo boxes the index is the option's value, 0 or 1, so the order of the items
    // matters.
    m_time->addItems({QStringLiteral("Absolute"), QStringLiteral("Relative")});
    m_markHoldRow =
        place<QCheckBox>(this, 1652, 38, 433, 265, 24, QStringLiteral("Mark, Diversity max hold, Diversity min hold"));
    m_legends = place<QCheckBox>(this, 1653, 38, 462, 126, 24, QStringLiteral("Graph legends"));
    m_close = place<QPushButton>(this, 2, 206, 485, 100, 26, QStringLiteral("Close"));
    // Enter never closes the dialog.
    m_close->setAutoDefault(false);
    m_close->setDefault(false);

    for (QRadioButton* r : {m_overview, m_detail, m_individualMax, m_individualMin}) {
        connect(r, &QAbstractButton::clicked, this, &CSRDisplaySetting::onRadioClicked);
        r->installEventFilter(this);
    }
    // Ties a check box to one bit of an option byte. The clicked signal comes from the user and
    // not from setChecked, so Init can set the boxes without sending messages.
    const auto connectBox = [this](QCheckBox* box, int code, int byte, int bit) {
        connect(box, &QAbstractButton::clicked, this, [=, this](bool on) { reportBit(code, byte, bit, on); });
        box->installEventFilter(this);
    };
    // The message code is a base plus the box's index: the third overview box sends 4, the third
    // maximum box 9 and the third minimum box 13.
    for (int k = 0; k < 3; ++k) {
        connectBox(m_overviewBoxes[k], 2 + k, DisplayOptions::OverviewCurves, k);
        connectBox(m_maxBoxes[k], 7 + k, DisplayOptions::MaxBranches, k);
        connectBox(m_minBoxes[k], 11 + k, DisplayOptions::MinBranches, k);
    }
    const auto connectCombo = [this](QComboBox* combo, int code, int byte) {
        // Unlike clicked, this signal also follows a change made by code. An index of -1 means no
        // selection and is not an option value.
        connect(combo, &QComboBox::currentIndexChanged, this, [=, this](int index) {
            if (index >= 0)
                report(code, byte, index);
        });
    };
    connectCombo(m_ql, 14, DisplayOptions::Ql);
    connectCombo(m_time, 15, DisplayOptions::TimeLabels);
    connectCombo(m_alert, 16, DisplayOptions::AlertList);
    connectCombo(m_markList, 17, DisplayOptions::MarkList);
    connect(m_markHoldRow, &QAbstractButton::clicked, this,
            [this](bool on) { report(18, DisplayOptions::MarkHoldRow, on ? 1 : 0); });
    connect(m_legends, &QAbstractButton::clicked, this,
            [this](bool on) { report(19, DisplayOptions::GraphLegends, on ? 1 : 0); });
    m_markHoldRow->installEventFilter(this);
    m_legends->installEventFilter(this);
    m_close->installEventFilter(this);
    connect(m_close, &QAbstractButton::clicked, this, &CSRDisplaySetting::close);

    // Sets a complete starting state, so that the radio buttons, the m_ fields and the enabling
    // agree even before Init is called.
    m_diversity = 1;
    m_overview->setChecked(true);
    m_individualMax->setChecked(true);
    m_hiddenDiversity->setChecked(true);
    readRadioValues();
    UpdateEnabling();
}

void CSRDisplaySetting::Init(int mode, std::uint32_t word0, std::uint32_t word1, std::uint32_t word2)
{
    setWindowTitle(mode == 1 ? QStringLiteral("ZU Radav Orevize") : QStringLiteral("RE Dodev Eduvadad"));
    // m_copy has to be loaded before the combo boxes are set: their signal calls report, which
    // finds a byte of 0 or 1 unchanged and stays silent. The mode affects nothing but the title.
    m_copy = DisplayOptions::fromWords(word0, word1, word2);
    m_view = m_copy[DisplayOptions::View] ? 1 : 0;
    m_diversity = 1;
    m_curveSet = m_copy[DisplayOptions::DetailCurveSet] ? 1 : 0;
    for (int k = 0; k < 3; ++k) {
        // Bit k belongs to box k. A byte of 5 ticks the first and third boxes, "ave level" and
        // "min level", and clears "max level".
        m_overviewBoxes[k]->setChecked((m_copy[DisplayOptions::OverviewCurves] >> k) & 1);
        m_maxBoxes[k]->setChecked((m_copy[DisplayOptions::MaxBranches] >> k) & 1);
        m_minBoxes[k]->setChecked((m_copy[DisplayOptions::MinBranches] >> k) & 1);
    }
    const QComboBox* combos[4] = {m_ql, m_time, m_alert, m_markList};
    const int bytes[4] = {DisplayOptions::Ql, DisplayOptions::TimeLabels, DisplayOptions::AlertList,
                          DisplayOptions::MarkList};
    for (int i = 0; i < 4; ++i)
        const_cast<QComboBox*>(combos[i])->setCurrentIndex(m_copy[bytes[i]] ? 1 : 0);
    m_markHoldRow->setChecked(m_copy[DisplayOptions::MarkHoldRow] != 0);
    m_legends->setChecked(m_copy[DisplayOptions::GraphLegends] != 0);
    // This call also checks the right radio buttons, from the m_view and m_curveSet values set
    // above.
    UpdateEnabling();
}

void CSRDisplaySetting::readRadioValues()
{
    // Testing one button of each pair is enough, because its group is exclusive.
    m_view = m_detail->isChecked() ? 1 : 0;
    m_diversity = m_hiddenDiversity->isChecked() ? 1 : 0;
    m_curveSet = m_individualMin->isChecked() ? 1 : 0;
}

DisplayOptions CSRDisplaySetting::ReadOptions() const
{
    DisplayOptions o;
    o[DisplayOptions::View] = m_detail->isChecked() ? 1 : 0;
    // The diversity choice is fixed at 1, as in Init; its radio button is hidden and offers no
    // choice.
    o[DisplayOptions::DiversityChoice] = 1;
    o[DisplayOptions::DetailCurveSet] = m_individualMin->isChecked() ? 1 : 0;
    for (int k = 0; k < 3; ++k) {
        // Each ticked box adds its own bit: the first adds 1, the second 2 and the third 4.
        o[DisplayOptions::OverviewCurves] |= std::uint8_t(m_overviewBoxes[k]->isChecked() ? 1 << k : 0);
        o[DisplayOptions::MaxBranches] |= std::uint8_t(m_maxBoxes[k]->isChecked() ? 1 << k : 0);
        o[DisplayOptions::MinBranches] |= std::uint8_t(m_minBoxes[k]->isChecked() ? 1 << k : 0);
    }
    // Comparing with 1 turns a combo box without a selection, index -1, into 0.
    o[DisplayOptions::Ql] = std::uint8_t(m_ql->currentIndex() == 1);
    o[DisplayOptions::TimeLabels] = std::uint8_t(m_time->currentIndex() == 1);
    o[DisplayOptions::AlertList] = std::uint8_t(m_alert->currentIndex() == 1);
    o[DisplayOptions::MarkList] = std::uint8_t(m_markList->currentIndex() == 1);
    o[DisplayOptions::MarkHoldRow] = m_markHoldRow->isChecked() ? 1 : 0;
    o[DisplayOptions::GraphLegends] = m_legends->isChecked() ? 1 : 0;
    return o;
}

// Brings the controls in line with m_view, m_curveSet and m_diversity, so these must be up to date
// first. In the overview all detail controls are disabled; in the detail view the curve set frees
// either the maximum or the minimum boxes. Disabled boxes keep their ticks, which ReadOptions
// still returns.
void CSRDisplaySetting::UpdateEnabling()
{
    const bool overview = m_view == 0;
    const bool individualMin = m_curveSet == 1;
    m_hiddenDiversity->setEnabled(overview);
    for (int k = 0; k < 3; ++k) {
        m_overviewBoxes[k]->setEnabled(overview);
        m_maxBoxes[k]->setEnabled(!overview && !individualMin);
        m_minBoxes[k]->setEnabled(!overview && individualMin);
    }
    m_individualMax->setEnabled(!overview);
    m_individualMin->setEnabled(!overview);
    (m_view ? m_detail : m_overview)->setChecked(true);
    (m_curveSet ? m_individualMin : m_individualMax)->setChecked(true);
    m_hiddenDiversity->setChecked(m_diversity == 1);
}

void CSRDisplaySetting::report(int code, int byte, int value)
{
    // This test keeps Init and repeated choices of the same value from sending messages.
    if (m_copy[byte] == value)
        return;
    m_copy[byte] = std::uint8_t(value);
    platform::sendMessage(m_owner, WM_SR_DISPSET_CHANGED(), platform::WParam(code), value);
}

void CSRDisplaySetting::reportBit(int code, int byte, int bit, bool on)
{
    // The byte is compared as a whole, but the message carries just the state of the one bit. With
    // old = 1, ticking the third overview box makes the byte 5 and sends code 4 with value 1.
    const std::uint8_t old = m_copy[byte];
    const std::uint8_t now = on ? std::uint8_t(old | (1u << bit)) : std::uint8_t(old & ~(1u << bit));
    if (now == old)
        return;
    m_copy[byte] = now;
    platform::sendMessage(m_owner, WM_SR_DISPSET_CHANGED(), platform::WParam(code), on ? 1 : 0);
}

void CSRDisplaySetting::onRadioClicked()
{
    // The buttons must be read first: UpdateEnabling checks them from the fields and would
    // otherwise undo the click.
    readRadioValues();
    UpdateEnabling();
    // The code names the button now chosen: 5 for Detail and 0 for Overview here, 10 for
    // Individual min and 6 for Individual max below.
    if (m_copy[DisplayOptions::View] != m_view)
        report(m_view ? 5 : 0, DisplayOptions::View, m_view);
    if (m_copy[DisplayOptions::DetailCurveSet] != m_curveSet)
        report(m_curveSet ? 10 : 6, DisplayOptions::DetailCurveSet, m_curveSet);
}

bool CSRDisplaySetting::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool backward = key == Qt::Key_Left || key == Qt::Key_Up;
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    // The arrows never leave a radio group, and never act on a check box or Close.
    if (((watched == m_overview || watched == m_individualMax) && backward)
        || ((watched == m_detail || watched == m_individualMin) && forward))
        return true;
    if (isArrow(key) && watched != m_overview && watched != m_detail && watched != m_individualMax
        && watched != m_individualMin)
        return true;
    return QDialog::eventFilter(watched, event);
}

void CSRDisplaySetting::keyPressEvent(QKeyEvent* event)
{
    // QDialog would pass Enter on to a default button, so the key is accepted here and goes no
    // further. Other keys keep their usual effect, such as Escape, which leads to reject.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Hides the QWidget function of the same name, so a call through a QWidget pointer gets there by
// way of closeEvent instead. The dialog is kept and can be shown again with its state.
void CSRDisplaySetting::close()
{
    platform::sendMessage(m_owner, WM_SR_DISPSET_CLOSE(), 0, 0);
    hide();
}

void CSRDisplaySetting::closeEvent(QCloseEvent* event)
{
    // Ignoring the event stops Qt's own closing; close() does the hiding after it has told the
    // owner.
    event->ignore();
    close();
}

// Without this override Escape would hide the dialog and the owner would get no message.
void CSRDisplaySetting::reject() { close(); }

void CSRDisplaySetting::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(kText);
    // These captions are painted, not widgets, and their positions repeat those of the controls:
    // "QL" at y = 307 stands beside the combo box placed at 307. Moving a row means changing both
    // places. "Diversity" is drawn where its hidden radio button lies.
    const struct {
        int x, y;
        const char* text;
    } titles[] = {{15, 14, "Display Settings"}, {29, 39, "Graph data"}, {38, 64, "RF Level"},
                  {70, 109, "Diversity"},        {38, 307, "QL"},         {38, 333, "Time"},
                  {38, 359, "Alert, Alert list"}, {38, 385, "Mark list"}, {29, 414, "Others"}};
    for (const auto& t : titles)
        p.drawText(QRect(t.x, t.y, 300, 20), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(t.text));
}

void CSRDisplaySetting::setVisible(bool visible)
{
    // Placed whole, by its frame, each time it opens: the dialog's own
    // centring places its client, lower once a window manager has framed it.
    if (visible && !isVisible())
        placement::centreOverOwner(*this);
    // The base call comes last, so the dialog is already in place when it appears. Showing it
    // while it is open leaves it where the user moved it.
    QDialog::setVisible(visible);
}
