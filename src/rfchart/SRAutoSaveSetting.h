#pragma once
// The auto-save settings of the live recorder, edited in place: every change
// goes into g_autoSaveSettings at once and is reported to the owning chart
// (WM_SR_AUTOSAVESET_CHANGED); Close writes the twelve keys and reports
// WM_SR_AUTOSAVESET_CLOSE. Created once, then only shown and hidden.
#include "platform/MessageTarget.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class CThemeButton;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class CSRAutoSaveSetting : public QDialog, public platform::MessageTarget {
    Q_OBJECT
public:
    enum ControlId : int {
        IdOff = 37015,
        IdOn = 37016,
        IdInterval = 2022,
        IdAbsolute = 2023,
        IdIntervalEdit = 2031,
        IdIntervalSpin = 2032,
        IdTimeCheck = 1853,  // + k
        IdTimeEdit = 2033,   // + k
        IdTimeSpin = 2038,   // + k
        IdDefault = 1859,
        IdCustom = 1860,
        IdDefaultFolder = 2025,
        IdCustomFolder = 2024,
        IdBrowse = 4,
        IdClearAfterSaving = 2026,
        IdClose = 2027,
    };
    static constexpr int kTimerFolder = 100;
    static constexpr int kTimes = 5;

    explicit CSRAutoSaveSetting(platform::Handle owner, QWidget* parent = nullptr);

    // "hh:mm" from what was typed: an interval lies in 00:01..24:00, an
    // absolute time in 00:00..23:59.
    static QString NormalizeTime(const QString& text, bool interval);
    // One minute up or down, as four digits "hhmm".
    static QString StepTime(const QString& text, bool up, bool interval);

    void FillControls();
    void EnableControls(bool allowed);
    // The edit of index 0 (interval) or 1..5 (absolute time k + 1) lost the focus.
    void StoreTime(int index);
    void Step(int index, bool up);
    void OnOff();
    void OnOn();
    void OnTiming(bool absolute);
    void OnTimeCheck(int k);
    void OnFolderChoice(bool custom);
    void BrowseCustomFolder();
    void OnClose();
    void WriteSettings();

    QLineEdit* timeEdit(int index) const { return m_edits[std::size_t(index)]; }

    // Each time it opens: whole, centred over the chart's window.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void onTimer(int id) override;

private:
    void report(int code, int k = 0);
    void showOnOff(bool on);
    int editIndex(QObject* object) const;

    platform::Handle m_owner;
    CThemeButton* m_off = nullptr;
    CThemeButton* m_on = nullptr;
    QRadioButton* m_interval = nullptr;
    QRadioButton* m_absolute = nullptr;
    std::array<QLineEdit*, 1 + kTimes> m_edits{};
    std::array<QWidget*, 1 + kTimes> m_spins{};
    std::array<QCheckBox*, kTimes> m_checks{};
    QRadioButton* m_default = nullptr;
    QRadioButton* m_custom = nullptr;
    QPlainTextEdit* m_defaultFolder = nullptr;
    QLineEdit* m_customFolder = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_clearAfterSaving = nullptr;
    QPushButton* m_close = nullptr;

    // The last reported values: only real changes are reported.
    std::uint8_t m_autoSave = 0;
    std::uint8_t m_saveTiming = 0;
    std::array<int, 1 + kTimes> m_hours{};
    std::array<int, 1 + kTimes> m_minutes{};
    bool m_initialised = false;
};
