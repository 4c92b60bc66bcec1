#pragma once
// The analyzer's modeless "Scan parameter" dialog: a receiver (or "Do not
// scan") per offered band, and the scan conditions. The choices live in the
// analyzer window's table and are mirrored into the adviser configuration.
#include <QColor>
#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class SpectrumParameterDatabase;
struct AnalyzerChoice;

class CSAScanParameter : public QDialog {
    Q_OBJECT
public:
    static inline const QString kNoReceiver = QStringLiteral("No Receiver");
    static inline const QString kDoNotScan = QStringLiteral("Do not scan");
    static constexpr int kRepeatMin = 1;
    static constexpr int kRepeatMax = 10;

    struct Services {
        // Online: whether a receiver's link is up.
        std::function<bool()> online;
        std::function<bool(quint32 address)> linkUp;
        // The model code of a registered receiver; -1 when it has no record.
        std::function<int(quint32 address)> modelOf;
        // Told when the dialog hides itself.
        std::function<void()> closed;
    };

    CSAScanParameter(SpectrumParameterDatabase& database, std::vector<AnalyzerChoice>& choices, Services services,
                     QWidget* parent = nullptr);

    void FillReceiverList(bool keepChoices);
    void SetScanState(int state);
    // The scan conditions written back into the controls.
    void ShowConditions() { writeBack(); }
    void FitColumns();
    bool choicesPrimed = false;

    QTableWidget& list() const { return *m_list; }
    QComboBox* receiverBox(int row) const;

    // The label colours of the scan conditions (they dim while unusable).
    static inline const QColor kLabelOn{220, 220, 220};
    static inline const QColor kLabelOff{128, 128, 128};

    // Each time it opens: whole, centred over the analyzer's window.
    void setVisible(bool visible) override;

protected:
    void reject() override; // Esc
    void accept() override; // Enter
    void paintEvent(QPaintEvent* event) override;

private:
    void close();
    void writeBack();
    void repeatEdited(bool leaving);
    // The spin shows the count without taking it back as a change.
    void showRepeatInSpin();
    void mirrorChoices();
    void colourLabels();
    static int modelRank(int model);

    SpectrumParameterDatabase& m_db;
    std::vector<AnalyzerChoice>& m_choices;
    Services m_services;
    QTableWidget* m_list = nullptr;
    QRadioButton* m_continuous = nullptr;
    QRadioButton* m_specified = nullptr;
    QLineEdit* m_repeat = nullptr;
    QSpinBox* m_repeatSpin = nullptr;
    QComboBox* m_interval = nullptr;
    QComboBox* m_peakHold = nullptr;
    QLabel* m_repeatLabel = nullptr;
    std::vector<QLabel*> m_conditionLabels;
    bool m_scanRunning = false;
};
