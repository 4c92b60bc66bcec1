#pragma once
// The look and manners of the dialogs that run a device procedure: 380 x 152
// with caption and border, so a client of 374 x 123 that bitmap 171 fills
// behind the text; centred, and no way for the user to close them (Enter,
// Escape and Alt+F4 are swallowed); only the procedure ends them.
#include "controls/SequenceDialog.h"

#include <QImage>

class QLabel;
class QProgressBar;

class DeviceProcessDialog : public SequenceDialog {
public:
    // The window's outer size, and the client inside its caption and border.
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 152;
    static constexpr int kClientWidth = 374;
    static constexpr int kClientHeight = 123;
    static constexpr int kBitmap = 171;

    DeviceProcessDialog(const QString& caption, QWidget* parent);

    // Ends the modal run with `code`.
    void Finish(int code) { done(code); }

protected:
    // The procedure's first step, queued once the dialog is shown.
    virtual void Begin() = 0;

    // Static text in the device-process colours, its resource id as name.
    QLabel* makeText(int id, const QRect& geometry);
    // Progress bar in the device-process colours, its resource id as name.
    QProgressBar* makeProgressBar(int id, const QRect& geometry);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override {}

private:
    QImage m_background;
    bool m_begun = false;
};
