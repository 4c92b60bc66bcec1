#pragma once
// What the three pairing exchange dialogs share: the pairing entry they work
// on, its receiver channel looked up afresh at every step, requests to that
// receiver, the "Pairing Wizard" messages, and Cancel (the entry goes idle
// and the dialog ends at once; the caller ends the scan).
#include "proplist/ReceiverStepDialog.h"

struct ChannelRecord;
struct PairingEntry;

class PairingExchangeDialog : public ReceiverStepDialog {
public:
    void SetEntry(PairingEntry* entry) { m_entry = entry; }
    // IDOK when the steps ended (the outcome is in the entry), IDCANCEL when cancelled.
    int DoModal();

protected:
    PairingExchangeDialog(DeviceFrame& frame, int templateId, int textId, QWidget* parent);

    // The run's first step.
    virtual void OnOpen() = 0;
    ChannelRecord* channel() const;
    // To the entry's receiver; the status read (16) goes to the unit (channel 0).
    void send(bool isSet, std::uint8_t command, int waitStep);
    // Writes the channel's RF remote state, then SET 48 sends it.
    void sendRfRemote(std::uint8_t state, int waitStep);
    void setState(int state);
    void message(const QString& text, int icon);
    void communicationError();
    // Text shown, OK and Cancel hidden.
    void showWaiting();
    // A pairing scan's first step: in end-only mode "Waiting..." and the
    // scan-off, else the run's own text and first step with Cancel shown.
    void openRun(bool endOnly, const QString& text, int firstStep, int scanOffStep);
    // The scan-off reply: the entry goes idle and the closing message says
    // whether the pairing failed or was cancelled.
    void scanOffReplied(int step, bool failed, int failStep);
    void end() { Finish(QDialog::Accepted); }
    void OnButton2() override;

    PairingEntry* m_entry = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};
