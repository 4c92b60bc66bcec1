#pragma once
// The pairs established: every channel of the table with its transmitter
// once paired, or a line saying that none was. "Continue >" goes back to the channel list to pair another.
#include "devconfig/PairingPage.h"

class QLabel;
class QTreeWidget;

class CPairing_Sheet5 : public PairingPage {
public:
    static constexpr int kTemplate = 315;
    // The channel list the main-menu wizard returns to.
    static constexpr int kChannelPage = 1;

    explicit CPairing_Sheet5(PairingSheet& sheet);
    void OnSetActive() override;
    int OnWizardBack() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_heading = nullptr;
    QTreeWidget* m_list = nullptr;
};
