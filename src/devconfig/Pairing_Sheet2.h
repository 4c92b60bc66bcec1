#pragma once
// The receiver channel to pair: every channel of the receivers connected
// when the page is first shown, with the transmitter paired in this run.
#include "devconfig/PairingPage.h"

#include <QTimer>

class QTreeWidget;

class CPairing_Sheet2 : public PairingPage {
public:
    static constexpr int kTemplate = 312;
    static constexpr int kFillDelayMs = 200;

    explicit CPairing_Sheet2(PairingSheet& sheet);
    void OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;

private:
    void BuildTable();
    void Fill();

    QTreeWidget* m_list = nullptr;
    QTimer m_fill;
    bool m_built = false;
};
