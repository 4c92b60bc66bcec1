#pragma once
// The GP/CH display setting's dialog (Option command): switches the setting
// between all GP/CH and only the recommended ones, and opens the
// recommended-GP/CH summary. The setting itself is a GpChDisplaySetting.
#include <QDialog>
#include <functional>

class GpChDisplaySetting;
class QRadioButton;
class QPushButton;

class COptGpChDisplaySet : public QDialog {
public:
    explicit COptGpChDisplaySet(GpChDisplaySetting& setting, QWidget* parent = nullptr);

    // Opens the recommended-GP/CH summary (button 1971).
    void setSummaryOpener(std::function<void(QWidget* parent)> opener) { m_summaryOpener = std::move(opener); }
    // Shown modally through the seam.
    int runDialog();
    // Each time it opens: whole, centred over the frame.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void accept() override;

private:
    GpChDisplaySetting& m_setting;
    std::function<void(QWidget*)> m_summaryOpener;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_only = nullptr;
    QPushButton* m_summary = nullptr;
};
