#pragma once
// "Waiting...": ends the pairing scan of the entry's receiver channel and
// says how the pairing ended.
#include "devconfig/PairingExchangeDialog.h"

class CPairingCancel : public PairingExchangeDialog {
public:
    static constexpr int kTemplate = 405;
    static constexpr int kTextFailed = 1;
    static constexpr int kTextCanceled = 2;

    explicit CPairingCancel(DeviceFrame& frame, QWidget* parent = nullptr);

    // The closing text: kTextFailed or kTextCanceled.
    void SetClosingText(int choice) { m_closing = choice; }

protected:
    void OnOpen() override;
    void OnStep(int step) override;

private:
    int m_closing = kTextCanceled;
};
