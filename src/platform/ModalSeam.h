#pragma once
// Every modal dialog and message box is shown through here, so that a test
// can answer it instead of a person (no test ever blocks on a modal window).
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace platform {

// What a message box showed; message boxes also set these as properties
// "dezText", "dezCaption", "dezIcon" on their dialog.
struct ShownMessage {
    QString text;
    QString caption;
    int icon = 0;
    int result = 0;
    QStringList buttons; // the texts of the buttons shown, left to right
};

class ModalSeam {
public:
    // Answers a dialog instead of running it: gets the dialog, fully built
    // and ready to show, and returns the code exec() would have returned.
    using Answerer = std::function<int(QDialog&)>;

    // Runs the dialog modally, or hands it to the installed answerer.
    static int exec(QDialog& dialog);
    static void record(const ShownMessage& message);

    // Installs an answerer for the scope of a test and records what was shown.
    class Script {
    public:
        explicit Script(Answerer answerer);
        ~Script();
        Script(const Script&) = delete;
        Script& operator=(const Script&) = delete;
        const std::vector<ShownMessage>& messages() const;
        int dialogCount() const;
    };
};

} // namespace platform
