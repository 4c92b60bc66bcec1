#pragma once
// What a load run needs of whoever shows it: its progress, the questions it
// asks, and its end. The load dialog is the one implementation.
#include <QString>

class LoadRunView {
public:
    // How a run ends.
    static constexpr int kEndOk = 1;
    static constexpr int kEndCancelled = 2;

    virtual ~LoadRunView() = default;
    // The text line; "&" comes doubled, as a control label takes it.
    virtual void ShowStatus(const QString& text) = 0;
    // 0 to 100.
    virtual void ShowProgress(int position) = 0;
    // Cancel is taken away at the end of a run, and barred while a secure key is written.
    virtual void HideCancel() = 0;
    virtual void EnableCancel(bool enabled) = 0;
    // The run changed what the view draws from the records.
    virtual void Repaint() = 0;
    // A message box captioned "Load settings" (controls/MessageBox icons and
    // buttons): 1 OK or Yes.
    virtual int Ask(const QString& text, int icon, int buttons) = 0;
    // The run is over: kEndOk or kEndCancelled.
    virtual void End(int how) = 0;
};
