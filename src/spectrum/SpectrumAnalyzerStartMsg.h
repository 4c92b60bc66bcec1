#pragma once
// "Do you want to start scanning?" before the analyzer starts a scan. The
// caller reads `result` (1 Yes), not the dialog's return code.
#include <QDialog>
#include <QImage>

class QPushButton;

class CSpectrumAnalyzerStartMsg : public QDialog {
    Q_OBJECT
public:
    static inline const QString kText = QStringLiteral("Do you want to start scanning?");
    static inline const QString kCaption = QStringLiteral("Spectrum Analyzer");

    explicit CSpectrumAnalyzerStartMsg(QWidget* parent = nullptr);

    int result = 0;
    bool hasImage() const { return !m_image.isNull(); }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
};
