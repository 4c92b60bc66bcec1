#pragma once
// The progress window of the recorder's loading and saving chains: shown
// modally while the chain's timer steps run inside its message loop, it moves
// its bar to each step's percent and closes itself when the chain says it has
// finished. It offers no Abort: a chain always runs to its end.
#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

struct SrProgress {
    int percent = 0;
    bool finished = false;
    QString title;      // "ZU Radav Orevize" or "RE Dodev Eduvadad"
    QString deviceName; // "Now saving", "Now saving automatically", "Now loading"
    QString item = QStringLiteral("STATUS_RECODER");
};

class SrProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit SrProgressDialog(QWidget* parent = nullptr);

    void OnProgress(const SrProgress& progress);
    // Runs the dialog modally until a step reports finished.
    void Run();

    int percent() const;
    QString text() const;
    bool finishedFlag() const { return m_finished; }

private:
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    bool m_finished = false;
};
