#pragma once
// The base of the modal dialogs that run a sequence with devices (search,
// connect, add check, version query, transfer, scan, group/channel setting,
// load, the progress of long changes). A box shown while one of them is on
// the screen is shown with it stepped aside: without a window manager the
// box sits above centre and the dialog behind it would show below it, so
// one window shows at a time. The dialog comes back for the rest of its
// run unless the box's answer ended it.
#include <QDialog>

#include <functional>

class SequenceDialog : public QDialog {
public:
    using QDialog::QDialog;

    // The modal run, through the seam that tests answer; it goes on after
    // every time it was stepped aside, until the dialog is done.
    int Run();
    // done() was called: the run is over, not just stepped aside.
    bool Finished() const { return m_finished; }
    void done(int code) override;

    // Runs `box` (a message, a question, a result or report dialog) at once,
    // with every sequence dialog on the screen hidden. One in a run shows
    // again once the step that called this is over; one shown without a run
    // shows again as soon as the box is answered.
    static void RunAside(const std::function<void()>& box);
    // ShowMessageBox aside; its answer.
    static int MessageAside(const QString& text, const QString& caption, int iconStyle, int buttonSet);

protected:
    // A fresh run of the same dialog.
    void ClearFinished() { m_finished = false; }
    // The dialog shows again after a box: a show that starts the sequence
    // must not start it over.
    bool ComingBack() const { return m_comingBack; }

private:
    bool m_running = false;
    bool m_aside = false;
    bool m_finished = false;
    bool m_comingBack = false;
};
