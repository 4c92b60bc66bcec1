/*
 * Shows and edits the auto-save settings, working straight on g_autoSaveSettings; WriteSettings
 * puts them into the configuration on closing, and showing the dialog refills the controls from
 * them. Changes of the on/off state, the timing and the times are also sent to the owner window,
 * compared with member copies so that a repeated choice stays silent. The time edits share one
 * index: 0 is the interval, 1 to kTimes are the absolute times. While auto save is on, the other
 * settings are locked.
 */
#include "rfchart/SRAutoSaveSetting.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/FileChooser.h"
#include "controls/ThemeButton.h"
#include "controls/WholeWindow.h"
#include "rfchart/RecorderMessages.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// Hours and minutes of what was typed: the last two digits are the minutes.
void splitTime(QString text, int& hours, int& minutes)
{
    text.remove(QLatin1Char(':'));
    hours = minutes = 0;
    // "1234" gives 12 and 34, "130" gives 1 and 30, and "5" gives 0 and 5.
    if (text.size() > 2) {
        hours = text.left(text.size() - 2).toInt();
        minutes = text.right(2).toInt();
    } else if (!text.isEmpty()) {
        minutes = text.toInt();
    }
    if (minutes > 59)
        minutes = 59;
}

// Returns a reference into the settings, so that StoreTime can write through it; absolute times
// sit one place lower in their array than in the shared index.
QString& timeText(int index)
{
    return index == 0 ? g_autoSaveSettings.interval : g_autoSaveSettings.absoluteTimes[std::size_t(index - 1)];
}

constexpr QColor kText{215, 215, 215};

} // namespace

// Brings typed text to "hh:mm" within the range of its kind, 00:01 to 24:00 for the interval and
// 00:00 to 23:59 for a time of day. "2410" therefore becomes 24:00 as an interval and 23:59 as a
// time; an empty edit takes the lowest value.
QString CSRAutoSaveSetting::NormalizeTime(const QString& text, bool interval)
{
    int h = 0, m = 0;
    splitTime(text, h, m);
    const bool empty = QString(text).remove(QLatin1Char(':')).isEmpty();
    if (interval) {
        if (empty || (h <= 0 && m <= 0))
            return QStringLiteral("00:01");
        if (h >= 24)
            return QStringLiteral("24:00");
    } else {
        if (empty || (h == 0 && m == 0))
            return QStringLiteral("00:00");
        if (h >= 24)
            return QStringLiteral("23:59");
    }
    return QString::asprintf("%02d:%02d", h, m);
}

// Moves the text by one minute with a carry into the hour, then brings it back into range. It
// returns four digits without the colon, the form an edit has while it holds the focus;
// NormalizeTime puts the colon back later.
QString CSRAutoSaveSetting::StepTime(const QString& text, bool up, bool interval)
{
    int h = 0, m = 0;
    splitTime(text, h, m);
    if (up) {
        if (++m > 59) {
            m = 0;
            ++h;
        }
        if (h > 24)
            h = 24;
    } else if (h != 0 || m != 0) {
        if (m == 0) {
            m = 59;
            --h;
        } else {
            --m;
        }
    }
    // 2359 stepped up arrives here as 24:00: an interval keeps it, a time of day returns to 2359.
    // An interval stepped down from 0001 arrives as zero and goes back to 0001.
    if (interval) {
        if (h >= 24)
            h = 24, m = 0;
        else if (h == 0 && m == 0)
            m = 1;
    } else if (h >= 24) {
        h = 23, m = 59;
    }
    return QString::asprintf("%02d%02d", h, m);
}

CSRAutoSaveSetting::CSRAutoSaveSetting(platform::Handle owner, QWidget* parent)
    : QDialog(parent, Qt::Window), m_owner(owner)
{
    setObjectName(QStringLiteral("30024"));
    setWindowTitle(QStringLiteral("ZU Radav Orevize"));
    setModal(false);
    resize(510, 470);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, kText);
    pal.setColor(QPalette::Text, kText);
    pal.setColor(QPalette::Base, QColor(22, 22, 22));
    setPalette(pal);

    const auto button = [this](int id, const QString& text, const QRect& r) {
        auto* b = new CThemeButton(this, id, r);
        b->SetButtonText(text);
        b->SetTextColors(QColor(213, 213, 213), QColor(213, 213, 213), QColor(213, 213, 213), QColor(213, 213, 213));
        return b;
    };
    m_off = button(IdOff, QStringLiteral("OFF"), QRect(135, 37, 64, 26));
    m_on = button(IdOn, QStringLiteral("ON"), QRect(199, 37, 64, 26));
    connect(m_off, &QAbstractButton::clicked, this, [this] { OnOff(); });
    connect(m_on, &QAbstractButton::clicked, this, [this] { OnOn(); });

    const auto radio = [this](int id, const QString& text, int x, int y) {
        auto* r = new QRadioButton(text, this);
        r->setObjectName(QString::number(id));
        // The four radio buttons share one parent, so Qt would treat them as a single group with
        // one checked button. They form two pairs instead, and the code sets both buttons of a
        // pair itself.
        r->setAutoExclusive(false);
        r->adjustSize();
        r->move(x, y);
        return r;
    };
    m_interval = radio(IdInterval, QStringLiteral("Interval"), 135, 75);
    m_absolute = radio(IdAbsolute, QStringLiteral("Absolute time"), 135, 127);
    m_default = radio(IdDefault, QStringLiteral("Default"), 135, 294);
    m_custom = radio(IdCustom, QStringLiteral("Custom"), 135, 335);
    connect(m_interval, &QRadioButton::clicked, this, [this] { OnTiming(false); });
    connect(m_absolute, &QRadioButton::clicked, this, [this] { OnTiming(true); });
    connect(m_default, &QRadioButton::clicked, this, [this] { OnFolderChoice(false); });
    connect(m_custom, &QRadioButton::clicked, this, [this] { OnFolderChoice(true); });

    const auto timeEditAt = [this](int index, int id, int spinId, int x, int y) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setGeometry(x, y, 60, 24);
        // Four digits are typed; "hh:mm" is shown once the edit is left.
        e->setMaxLength(5);
        e->setTextMargins(0, 0, 3, 3);
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}|[0-9]{2}:[0-9]{2}")), e));
        e->installEventFilter(this);
        // Two arrows: only the direction of a step counts.
        auto* s = new QWidget(this);
        s->setObjectName(QString::number(spinId));
        s->setGeometry(x + 59, y, 24, 24);
        for (const bool up : {true, false}) {
            auto* arrow = new QToolButton(s);
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            arrow->setGeometry(0, up ? 0 : 12, 24, 12);
            // A click on an arrow leaves the focus where it is; otherwise the edit would lose it
            // and store its value between two steps.
            arrow->setFocusPolicy(Qt::NoFocus);
            arrow->setAutoRepeat(true);
            connect(arrow, &QToolButton::clicked, this, [this, index, up] { Step(index, up); });
        }
        m_edits[std::size_t(index)] = e;
        m_spins[std::size_t(index)] = s;
    };
    timeEditAt(0, IdIntervalEdit, IdIntervalSpin, 155, 100);
    for (int k = 0; k < kTimes; ++k) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString::number(IdTimeCheck + k));
        c->setGeometry(155, 148 + 28 * k, 24, 30);
        connect(c, &QCheckBox::clicked, this, [this, k] { OnTimeCheck(k); });
        m_checks[std::size_t(k)] = c;
        timeEditAt(k + 1, IdTimeEdit + k, IdTimeSpin + k, 180, 151 + 28 * k);
    }

    // Read-only over several lines, so that a long folder reads whole.
    m_defaultFolder = new QPlainTextEdit(this);
    m_defaultFolder->setObjectName(QString::number(IdDefaultFolder));
    m_defaultFolder->setReadOnly(true);
    m_defaultFolder->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_defaultFolder->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_defaultFolder->document()->setDocumentMargin(2);
    m_defaultFolder->setGeometry(210, 298, 275, 45);
    m_customFolder = new QLineEdit(this);
    m_customFolder->setObjectName(QString::number(IdCustomFolder));
    m_customFolder->setGeometry(157, 362, 250, 25);
    // Ordinary push buttons, as in the program's other dialogs; only OFF and
    // ON wear the chart's pictures.
    const auto pushButton = [this](int id, const QString& text, const QRect& r) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    m_browse = pushButton(IdBrowse, QStringLiteral("Browse"), QRect(161 + 250, 362, 72, 24));
    connect(m_browse, &QAbstractButton::clicked, this, [this] { BrowseCustomFolder(); });
    connect(m_customFolder, &QLineEdit::editingFinished, this, [this] {
        g_autoSaveSettings.customPath = m_customFolder->text();
        m_customFolder->setToolTip(m_customFolder->text());
    });
    m_clearAfterSaving = new QCheckBox(QStringLiteral("Clear the graph after saving files"), this);
    m_clearAfterSaving->setObjectName(QString::number(IdClearAfterSaving));
    m_clearAfterSaving->adjustSize();
    m_clearAfterSaving->setGeometry(135, 398, m_clearAfterSaving->width(), 23);
    // The clicked signal comes from the user and not from setChecked, so FillControls can set the
    // box without writing the setting back.
    connect(m_clearAfterSaving, &QCheckBox::clicked, this,
            [](bool on) { g_autoSaveSettings.afterSaving = on ? 1 : 0; });
    m_close = pushButton(IdClose, QStringLiteral("Close"), QRect(410, 430, 80, 26));
    connect(m_close, &QAbstractButton::clicked, this, [this] { OnClose(); });
    m_initialised = true;
}

// Codes are 0 off, 1 on, 2 interval chosen, 3 interval changed, 4 absolute time chosen, 5 and 6 a
// time ticked and unticked, 7 a time changed. For 5 to 7, k is the zero-based row.
void CSRAutoSaveSetting::report(int code, int k)
{
    platform::sendMessage(m_owner, WM_SR_AUTOSAVESET_CHANGED(), platform::WParam(code), k);
}

void CSRAutoSaveSetting::showOnOff(bool on)
{
    m_on->SetBitmap(on ? 223 : 224);
    m_off->SetBitmap(on ? 224 : 223);
    m_on->setChecked(on);
    m_off->setChecked(!on);
    m_on->update();
    m_off->update();
}

void CSRAutoSaveSetting::FillControls()
{
    const AutoSaveSettings& s = g_autoSaveSettings;
    for (QRadioButton* r : {m_interval, m_absolute, m_default, m_custom})
        r->setChecked(false);
    (s.saveTiming == 0 ? m_interval : m_absolute)->setChecked(true);
    (s.saveFolder == 0 ? m_default : m_custom)->setChecked(true);
    for (int k = 0; k < kTimes; ++k)
        m_checks[std::size_t(k)]->setChecked((s.absoluteTimeMask >> k) & 1u);
    // The copies are set before OnOn or OnOff runs, so that filling the dialog finds no change and
    // reports none to the owner.
    m_autoSave = s.autoSave;
    m_saveTiming = s.saveTiming;
    for (int i = 0; i <= kTimes; ++i) {
        const QString& t = timeText(i);
        // The fixed positions rely on the stored "hh:mm" form, which StoreTime keeps by padding:
        // "09:05" gives 9 and 5.
        m_hours[std::size_t(i)] = t.mid(0, 2).toInt();
        m_minutes[std::size_t(i)] = t.mid(3, 2).toInt();
        m_edits[std::size_t(i)]->setText(QString::asprintf("%02d:%02d", m_hours[std::size_t(i)], m_minutes[std::size_t(i)]));
    }
    m_defaultFolder->setPlainText(s.defaultFolder);
    m_customFolder->setText(s.customPath);
    m_clearAfterSaving->setChecked(s.afterSaving == 1);
    // Comes after the radio buttons and checks are set, because EnableControls reads them. A value
    // other than 1 counts as off and is stored as 0.
    if (s.autoSave == 1)
        OnOn();
    else
        OnOff();
    m_defaultFolder->setToolTip(m_defaultFolder->toPlainText());
    m_customFolder->setToolTip(m_customFolder->text());
}

// A control is enabled when editing is allowed and its own choice leads to it. With Absolute time
// checked and just row 0 ticked, the check boxes are usable, but of the time edits only the one at
// index 1 is.
void CSRAutoSaveSetting::EnableControls(bool allowed)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_interval, m_absolute, m_default, m_custom, m_clearAfterSaving})
        w->setEnabled(allowed);
    const bool interval = allowed && m_interval->isChecked();
    m_edits[0]->setEnabled(interval);
    m_spins[0]->setEnabled(interval);
    const bool absolute = allowed && m_absolute->isChecked();
    for (int k = 0; k < kTimes; ++k) {
        m_checks[std::size_t(k)]->setEnabled(absolute);
        const bool time = absolute && m_checks[std::size_t(k)]->isChecked();
        m_edits[std::size_t(k + 1)]->setEnabled(time);
        m_spins[std::size_t(k + 1)]->setEnabled(time);
    }
    const bool custom = allowed && m_custom->isChecked();
    m_browse->setEnabled(custom);
    m_customFolder->setEnabled(custom);
    m_defaultFolder->setEnabled(allowed && !m_custom->isChecked());
}

void CSRAutoSaveSetting::OnOff()
{
    showOnOff(false);
    EnableControls(true);
    g_autoSaveSettings.autoSave = 0;
    // Compared with the last known state, so clicking OFF twice sends one message; the setting is
    // already written when the owner hears of it.
    if (m_autoSave != 0) {
        m_autoSave = 0;
        report(0);
    }
}

void CSRAutoSaveSetting::OnOn()
{
    showOnOff(true);
    EnableControls(false);
    g_autoSaveSettings.autoSave = 1;
    if (m_autoSave != 1) {
        m_autoSave = 1;
        report(1);
    }
}

void CSRAutoSaveSetting::OnTiming(bool absolute)
{
    // A radio button outside an exclusive group toggles when clicked, so clicking the checked one
    // would clear it; setting both restores the pair.
    m_interval->setChecked(!absolute);
    m_absolute->setChecked(absolute);
    EnableControls(g_autoSaveSettings.autoSave == 0);
    g_autoSaveSettings.saveTiming = absolute ? 1 : 0;
    if (m_saveTiming != g_autoSaveSettings.saveTiming) {
        m_saveTiming = g_autoSaveSettings.saveTiming;
        report(absolute ? 4 : 2);
    }
}

// Bit k of the mask holds row k: ticking row 2 turns mask 1 into 5, and unticking it gives 1
// again. The box is disabled while auto save is on, so the row's edit can follow it directly.
void CSRAutoSaveSetting::OnTimeCheck(int k)
{
    const bool on = m_checks[std::size_t(k)]->isChecked();
    m_edits[std::size_t(k + 1)]->setEnabled(on);
    m_spins[std::size_t(k + 1)]->setEnabled(on);
    if (on)
        g_autoSaveSettings.absoluteTimeMask = std::uint16_t(g_autoSaveSettings.absoluteTimeMask | (1u << k));
    else
        g_autoSaveSettings.absoluteTimeMask = std::uint16_t(g_autoSaveSettings.absoluteTimeMask & ~(1u << k));
    report(on ? 5 : 6, k);
}

// Ends an edit: the text is normalised, shown, written to the settings and, when it differs from
// the copies, reported. "130" in the interval becomes "01:30" and sends code 3; a change at index
// 4 sends code 7 with row 3. A second call with the same time reports nothing.
void CSRAutoSaveSetting::StoreTime(int index)
{
    QLineEdit* edit = m_edits[std::size_t(index)];
    const QString text = NormalizeTime(edit->text(), index == 0);
    edit->setText(text);
    const int h = text.section(QLatin1Char(':'), 0, 0).toInt();
    const int m = text.section(QLatin1Char(':'), 1, 1).toInt();
    timeText(index) = QString::asprintf("%02d:%02d", h, m);
    if (h != m_hours[std::size_t(index)] || m != m_minutes[std::size_t(index)]) {
        m_hours[std::size_t(index)] = h;
        m_minutes[std::size_t(index)] = m;
        if (index == 0)
            report(3);
        else
            report(7, index - 1);
    }
}

// The stepped value stays in the edit and reaches the settings when the edit loses the focus or
// the dialog closes. Taking the focus also makes another time edit that held it store its own
// value.
void CSRAutoSaveSetting::Step(int index, bool up)
{
    QLineEdit* edit = m_edits[std::size_t(index)];
    edit->setText(StepTime(edit->text(), up, index == 0));
    edit->setFocus();
}

// Unlike the timing, the folder choice is not reported to the owner. Its buttons are disabled
// while auto save is on, so the on/off state needs no check here.
void CSRAutoSaveSetting::OnFolderChoice(bool custom)
{
    m_default->setChecked(!custom);
    m_custom->setChecked(custom);
    m_browse->setEnabled(custom);
    m_customFolder->setEnabled(custom);
    m_defaultFolder->setEnabled(!custom);
    g_autoSaveSettings.saveFolder = custom ? 1 : 0;
}

void CSRAutoSaveSetting::BrowseCustomFolder()
{
    const QString chosen = filechooser::chooseFolder(this, QString(), m_customFolder->text());
    if (chosen.isEmpty())
        return;
    m_customFolder->setText(chosen);
    // setText does not raise editingFinished, so the setting is written here.
    g_autoSaveSettings.customPath = chosen;
    m_customFolder->setToolTip(chosen);
}

// Reads the settings and not the controls, so a time still in an edit must be stored before. The
// default folder is not saved. Time keys are numbered from 1, the array from 0.
void CSRAutoSaveSetting::WriteSettings()
{
    const AutoSaveSettings& s = g_autoSaveSettings;
    const QString general = QStringLiteral("General");
    writeConfigInt(general, QString::fromLatin1(ConfigKey::RCG_AutoSave), s.autoSave);
    writeConfigInt(general, QString::fromLatin1(ConfigKey::RCG_SaveTiming), s.saveTiming);
    writeConfigString(general, QString::fromLatin1(ConfigKey::RCG_IntervalTime), s.interval);
    writeConfigInt(general, QString::fromLatin1(ConfigKey::RCG_AbsoluteTime_EnableDisable), s.absoluteTimeMask);
    for (int n = 1; n <= kTimes; ++n)
        writeConfigString(general, QString::fromLatin1(ConfigKey::RCG_AbsoluteTime).arg(n), s.absoluteTimes[std::size_t(n - 1)]);
    writeConfigInt(general, QString::fromLatin1(ConfigKey::RCG_SaveFolder), s.saveFolder);
    writeConfigString(general, QString::fromLatin1(ConfigKey::RCG_CustomPath), s.customPath);
    writeConfigInt(general, QString::fromLatin1(ConfigKey::RCG_Other_AfterSavingFiles), s.afterSaving);
}

void CSRAutoSaveSetting::OnClose()
{
    // A time still being typed counts.
    if (const int index = editIndex(focusWidget()); index >= 0)
        StoreTime(index);
    // The order matters: the pending time is stored before the write, and the settings are written
    // before the owner is told.
    WriteSettings();
    platform::sendMessage(m_owner, WM_SR_AUTOSAVESET_CLOSE(), 0, 1);
    hide();
}

// Gives -1 for an object that is not a time edit, also for the null that focusWidget() may return.
int CSRAutoSaveSetting::editIndex(QObject* object) const
{
    for (int i = 0; i <= kTimes; ++i)
        if (object == m_edits[std::size_t(i)])
            return i;
    return -1;
}

bool CSRAutoSaveSetting::eventFilter(QObject* watched, QEvent* event)
{
    const int index = editIndex(watched);
    if (index >= 0) {
        auto* edit = m_edits[std::size_t(index)];
        switch (event->type()) {
        case QEvent::FocusIn:
            edit->setText(edit->text().remove(QLatin1Char(':')));
            edit->selectAll();
            break;
        case QEvent::FocusOut: StoreTime(index); break;
        case QEvent::Wheel: return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter goes on to the next absolute time if its row is ticked, otherwise to the
                // dialog itself; the interval and the last row have no next one. Either way the
                // edit loses the focus, which stores the time.
                QWidget* next = index >= 1 && index < kTimes ? m_edits[std::size_t(index + 1)] : nullptr;
                if (next && next->isEnabled())
                    next->setFocus();
                else
                    setFocus();
                return true;
            }
            // Escape here leaves the edit and keeps what was typed; a second Escape then reaches
            // keyPressEvent and closes the dialog.
            if (key == Qt::Key_Escape) {
                setFocus();
                return true;
            }
            break;
        }
        default: break;
        }
    } else if (event->type() == QEvent::Wheel) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CSRAutoSaveSetting::keyPressEvent(QKeyEvent* event)
{
    // Enter does not close; Escape closes as Close does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // QDialog would answer Escape with reject(), which hides the window without writing the
    // settings or telling the owner.
    if (event->key() == Qt::Key_Escape) {
        OnClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSRAutoSaveSetting::closeEvent(QCloseEvent* event)
{
    event->ignore();
    OnClose();
}

void CSRAutoSaveSetting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FillControls();
    setTimer(kTimerFolder, 2000);
    setFocus();
}

void CSRAutoSaveSetting::hideEvent(QHideEvent* event)
{
    stopTimer(kTimerFolder);
    QDialog::hideEvent(event);
}

void CSRAutoSaveSetting::onTimer(int id)
{
    // Follows a default folder that changes while the dialog is open. Setting the text only on a
    // difference keeps a selection in it alive.
    if (id == kTimerFolder && m_defaultFolder->toPlainText() != g_autoSaveSettings.defaultFolder) {
        m_defaultFolder->setPlainText(g_autoSaveSettings.defaultFolder);
        m_defaultFolder->setToolTip(g_autoSaveSettings.defaultFolder);
    }
}

void CSRAutoSaveSetting::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(kText);
    const auto title = [&](int x, int y, const char* text) {
        p.drawText(QPoint(x, y + 12), QString::fromLatin1(text));
    };
    title(20, 16, "Save settings");
    title(40, 42, "Auto Save");
    title(40, 76, "Save timing");
    title(40, 297, "Save Folder");
    title(40, 400, "Other");
}

// A call for a dialog that is already visible does not place it again, so it stays where the user
// has moved it.
void CSRAutoSaveSetting::setVisible(bool visible)
{
    // Placed whole, by its frame, each time it opens: the dialog's own
    // centring places its client, lower once a window manager has framed it.
    if (visible && !isVisible())
        placement::centreOverOwner(*this);
    QDialog::setVisible(visible);
}
