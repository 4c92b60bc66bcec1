#pragma once
// "Scanning...": puts the entry's receiver channel into the pairing scan and
// waits for the first detected transmitters. In end-only mode it only
// switches the scan off ("Waiting...").
#include "devconfig/PairingExchangeDialog.h"

class CPairingListReq : public PairingExchangeDialog {
public:
    static constexpr int kTemplate = 30010;
    // List reads, one second apart, over this request and the wizard page's poll together.
    static constexpr int kListPollLimit = 30;
    static constexpr std::uint32_t kListPollMs = 1000;

    explicit CPairingListReq(DeviceFrame& frame, QWidget* parent = nullptr);

    void SetEndOnly(bool endOnly) { m_endOnly = endOnly; }
    // List reads done, for the page that goes on polling.
    int GetPollCount() const { return m_polls; }

protected:
    void OnOpen() override;
    void OnStep(int step) override;

private:
    bool m_endOnly = false;
    int m_polls = 0;
};
