/*
 * Edits the startup choices for two cases, starting from the program file and starting from a vev
 * file. The mode given to the constructor decides which section is visible, but all buttons exist
 * and are loaded from the globals in every mode. The dialog handles exclusive choice and keyboard
 * movement itself, through select and an event filter. OK copies the buttons back to the globals
 * and writes all four keys.
 */
#include "app/OptStartUpSet.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/SaveFailure.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kRowHeight = 26;
const QString kThisSetting = QStringLiteral("Always work by this setting");

QFont dialogFont(bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    f.setBold(bold);
    return f;
}

// Works for check boxes, radio buttons and push buttons alike. The parent owns the result, and the
// id becomes its object name.
template <class Button>
Button* makeButton(QWidget* parent, int id, const QString& text)
{
    auto* b = new Button(text, parent);
    b->setObjectName(QString::number(id));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    b->setFont(f);
    return b;
}

} // namespace

// A mode outside the known range falls back to kModeOptions, which shows both sections.
COptStartUpSet::COptStartUpSet(int mode, QWidget* parent)
    : QDialog(parent), m_mode(mode >= kModeNoFile && mode <= kModeOptions ? mode : kModeOptions)
{
    setObjectName(QStringLiteral("207"));
    setWindowTitle(QStringLiteral("Startup settings"));
    setWindowIcon(QApplication::windowIcon());
    m_configPath = configFilePathIn(platform::programFolder());

    const QString always = QStringLiteral("Always work by below setting");
    m_exeFixed = makeButton<QCheckBox>(this, 1586, always);
    m_exeOffline = makeButton<QRadioButton>(this, 1587, QStringLiteral("Offline mode"));
    m_exeOnline = makeButton<QRadioButton>(this, 1588, QStringLiteral("Online mode"));
    m_vevFixed = makeButton<QCheckBox>(this, 1589, always);
    m_vevOffline = makeButton<QRadioButton>(this, 1590, QStringLiteral("Offline mode"));
    m_vevLoad = makeButton<QRadioButton>(
        this, 1591, QStringLiteral("Load all receiver's settings then startup Online mode"));
    m_vevLoadAll = makeButton<QRadioButton>(
        this, 1592, QStringLiteral("Load all receiver's and transmitter's settings then startup Online mode"));
    m_ok = makeButton<QPushButton>(this, 1, QStringLiteral("OK"));
    m_cancel = makeButton<QPushButton>(this, 2, QStringLiteral("Cancel"));
    // Enter never closes the dialog by itself (see the key filter).
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &COptStartUpSet::accept);
    connect(m_cancel, &QPushButton::clicked, this, &COptStartUpSet::reject);

    // Each option button is a group of its own: the dialog keeps a section's choice exclusive.
    for (QRadioButton* r : {m_exeOffline, m_exeOnline, m_vevOffline, m_vevLoad, m_vevLoadAll}) {
        // All five radio buttons share one parent, so Qt's own exclusivity would treat them as a
        // single group, and a choice in one section would clear the other.
        r->setAutoExclusive(false);
        // Without that exclusivity, a click on a checked button unchecks it, and select then
        // checks it again. Since setChecked does not emit clicked, select cannot call itself
        // through this connection.
        connect(r, &QRadioButton::clicked, this, [this, r] { select(r); });
    }
    // A key press goes to the widget with the focus, so the filter has to sit on each control as
    // well as on the dialog.
    for (QWidget* w : std::initializer_list<QWidget*>{m_exeFixed, m_exeOffline, m_exeOnline, m_vevFixed,
                                                      m_vevOffline, m_vevLoad, m_vevLoadAll, m_ok, m_cancel})
        w->installEventFilter(this);
    installEventFilter(this);

    m_exeFixed->setChecked(g_startupExeFixed == 1);
    // A stored mode that matches none of a section's buttons leaves them all off, and accept then
    // keeps that mode unless the user picks one.
    m_exeOffline->setChecked(g_startupExeMode == 0);
    m_exeOnline->setChecked(g_startupExeMode == 1);
    m_vevFixed->setChecked(g_startupVevFixed == 1);
    m_vevOffline->setChecked(g_startupVevMode == 0);
    m_vevLoad->setChecked(g_startupVevMode == 1);
    m_vevLoadAll->setChecked(g_startupVevMode == 2);

    // Region 1 uses longer texts that mention base units, so the load options and the dialog are
    // 80 pixels wider.
    m_extra = g_location == 1 ? 80 : 0;
    layOut(); // a dialog with an owner is centred over it when shown
}

void COptStartUpSet::layOut()
{
    const int x = m_extra;
    auto place = [](QWidget* w, int left, int top, int width) { w->setGeometry(left, top, width, kRowHeight); };
    // Skipped in kModeNoFile, where both of these buttons are hidden.
    if (m_mode != kModeNoFile && g_location == 1) {
        m_vevLoad->setText(QStringLiteral("Load all base unit's and receiver's settings then startup Online mode"));
        m_vevLoadAll->setText(
            QStringLiteral("Load all base unit's, receiver's and transmitter's settings then startup Online mode"));
    }
    // Each case sets the size, places the visible controls and hides the other section. Hidden
    // buttons keep the state loaded from the globals, so accept writes their values back
    // unchanged.
    switch (m_mode) {
    case kModeNoFile:
        setFixedSize(270, 210);
        place(m_exeOffline, 25, 41, 100);
        place(m_exeOnline, 25, 67, 100);
        m_exeFixed->setText(kThisSetting);
        place(m_exeFixed, 19, 100, 190);
        place(m_ok, 20, 135, 100);
        place(m_cancel, 140, 135, 100);
        for (QWidget* w : std::initializer_list<QWidget*>{m_vevFixed, m_vevOffline, m_vevLoad, m_vevLoadAll})
            w->hide();
        break;
    case kModeWithFile:
        setFixedSize(480 + x, 240);
        place(m_vevOffline, 25, 41, 100);
        place(m_vevLoad, 25, 67, 320 + x);
        place(m_vevLoadAll, 25, 93, 410 + x);
        m_vevFixed->setText(kThisSetting);
        place(m_vevFixed, 19, 126, 190);
        // Half of the extra width keeps the button pair centred: at 480 it spans 115 to 365, at
        // 560 it spans 155 to 405, with equal margins each time.
        place(m_ok, 115 + x / 2, 165, 100);
        place(m_cancel, 265 + x / 2, 165, 100);
        for (QWidget* w : std::initializer_list<QWidget*>{m_exeFixed, m_exeOffline, m_exeOnline})
            w->hide();
        break;
    default:
        setFixedSize(480 + x, 360);
        place(m_exeFixed, 25, 66, 190);
        place(m_exeOffline, 45, 92, 100);
        place(m_exeOnline, 45, 118, 100);
        place(m_vevFixed, 25, 170, 190);
        place(m_vevOffline, 45, 196, 100);
        place(m_vevLoad, 45, 222, 320 + x);
        place(m_vevLoadAll, 45, 248, 410 + x);
        place(m_ok, 115 + x / 2, 285, 100);
        place(m_cancel, 265 + x / 2, 285, 100);
        break;
    }
}

// Checks the chosen button and clears the rest of its own section, leaving the other section as it
// is.
void COptStartUpSet::select(QRadioButton* chosen)
{
    const bool exe = chosen == m_exeOffline || chosen == m_exeOnline;
    // The null entry pads this array to three, because the conditional in the loop needs both
    // arrays to have the same type.
    QRadioButton* const exeSection[] = {m_exeOffline, m_exeOnline, nullptr};
    QRadioButton* const vevSection[] = {m_vevOffline, m_vevLoad, m_vevLoadAll};
    for (QRadioButton* r : exe ? exeSection : vevSection)
        if (r)
            r->setChecked(r == chosen);
}

// Makes Tab treat a section's radio buttons as one stop: from any of them it leaves the section,
// and from the vev check box it enters at the checked button. Returns true only if it moved the
// focus; on false the filter lets the key through to Qt's normal order.
bool COptStartUpSet::handleTab(QWidget* from)
{
    QWidget* to = nullptr;
    if (from == m_exeOffline || from == m_exeOnline) {
        to = m_vevFixed;
    } else if (from == m_vevOffline || from == m_vevLoad || from == m_vevLoadAll) {
        to = m_ok;
    } else if (from == m_vevFixed) {
        // If no button is checked, `to` stays null and Tab moves on in the usual way.
        for (QRadioButton* r : {m_vevOffline, m_vevLoad, m_vevLoadAll})
            if (r->isChecked()) {
                to = r;
                break;
            }
    }
    // A hidden section cannot take the focus: the Tab then works as usual.
    if (!to || to->isHidden())
        return false;
    to->setFocus(Qt::TabFocusReason);
    return true;
}

// Moves the focus to the neighbouring button within a section without checking it; that takes
// Enter or the space bar. It does not wrap: at either end, and for controls that are not radio
// buttons, it returns false and the key goes to the control.
bool COptStartUpSet::handleArrow(QWidget* from, bool back)
{
    QWidget* to = nullptr;
    if (back) {
        if (from == m_exeOnline)
            to = m_exeOffline;
        else if (from == m_vevLoad)
            to = m_vevOffline;
        else if (from == m_vevLoadAll)
            to = m_vevLoad;
    } else {
        if (from == m_exeOffline)
            to = m_exeOnline;
        else if (from == m_vevOffline)
            to = m_vevLoad;
        else if (from == m_vevLoad)
            to = m_vevLoadAll;
    }
    if (!to)
        return false;
    to->setFocus(Qt::OtherFocusReason);
    return true;
}

// Sees key presses before the control that has the focus, which is what lets Tab be redirected
// before Qt changes the focus. Returning true consumes the key, false passes it on.
bool COptStartUpSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys go to the focused control; the dialog itself gets them when none has the focus.
    QWidget* focus = qobject_cast<QWidget*>(watched);
    // The dialog may have no focus widget, so `focus` can be null from here on. The cast below and
    // both handlers accept that.
    if (focus == this)
        focus = focusWidget();
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter works as the space bar on the focused button and never closes the dialog itself.
        if (auto* button = qobject_cast<QAbstractButton*>(focus); button && button->isVisible())
            button->click();
        return true;
    case Qt::Key_Tab:
        // Tab with a modifier held is left to Qt, so going backwards keeps the normal order.
        return key->modifiers() == Qt::NoModifier && handleTab(focus);
    case Qt::Key_Left:
    case Qt::Key_Up:
        return handleArrow(focus, true);
    case Qt::Key_Right:
    case Qt::Key_Down:
        return handleArrow(focus, false);
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void COptStartUpSet::accept()
{
    // A section with nothing checked matches no branch, so its global keeps the old value.
    if (m_exeOffline->isChecked())
        g_startupExeMode = 0;
    else if (m_exeOnline->isChecked())
        g_startupExeMode = 1;
    if (m_vevOffline->isChecked())
        g_startupVevMode = 0;
    else if (m_vevLoad->isChecked())
        g_startupVevMode = 1;
    else if (m_vevLoadAll->isChecked())
        g_startupVevMode = 2;
    // The globals are set before the keys are built, because the write below takes its values from
    // them.
    g_startupExeFixed = m_exeFixed->isChecked() ? 1 : 0;
    g_startupVevFixed = m_vevFixed->isChecked() ? 1 : 0;

    const QString general = QString::fromLatin1(ConfigKey::General);
    const auto key = [&](const char* name, int value) {
        return IniKeyValue{general, QString::fromLatin1(name), QString::number(value)};
    };
    WriteIniKeys(m_configPath, {key(ConfigKey::FlgStartupEXE, g_startupExeFixed),
                                key(ConfigKey::StartupEXE, g_startupExeMode),
                                key(ConfigKey::FlgStartupVEV, g_startupVevFixed),
                                key(ConfigKey::StartupVEV, g_startupVevMode)});
    QDialog::accept();
}

void COptStartUpSet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
    p.setPen(theme::kText);
    QFont plain = dialogFont(false);
    p.setFont(plain);
    p.drawText(QPoint(14, 25 + QFontMetrics(plain).ascent()), QStringLiteral("Select the startup option."));
    // The other modes show a single section, which needs no heading or dividing line.
    if (m_mode != kModeOptions)
        return;
    QFont bold = dialogFont(true);
    p.setFont(bold);
    const int ascent = QFontMetrics(bold).ascent();
    p.drawText(QPoint(22, 50 + ascent), QStringLiteral("Startup from EXE file"));
    p.drawText(QPoint(22, 153 + ascent), QStringLiteral("Startup from vev file"));
    p.setPen(QColor(128, 128, 128));
    // The right end moves with the wider layout: 450 normally, 530 for region 1.
    p.drawLine(150, 57, 450 + m_extra, 57);
    p.drawLine(150, 161, 450 + m_extra, 161);
}
