#pragma once
// The detected transmitters of the channel being paired: the list is read
// again every second while the page shows (the 30 reads shared with the
// list request), the operator picks one and Next pairs with it.
#include "devconfig/PairingPage.h"

#include <memory>

class DeviceStepEngine;
class QTreeWidget;

class PairingDetectedPage : public PairingPage {
public:
    ~PairingDetectedPage() override;

    void OnSetActive() override;
    int OnWizardNext() override;
    bool OnQueryCancel() override;

    // The detected count the list shows, and the list reads so far.
    int ShownCount() const { return m_shownCount; }
    int PollCount() const { return m_pollCount; }

protected:
    PairingDetectedPage(PairingSheet& sheet, int templateId, const int (&textIds)[2], int listId, bool coloured);

private:
    PairingEntry* chosenEntry() const;
    void onStep(int step);
    void stopPoll();
    void cancelScan(PairingEntry& entry);

    QTreeWidget* m_list = nullptr;
    std::unique_ptr<DeviceStepEngine> m_engine;
    int m_entryIndex = -1;
    int m_pollCount = 0;
    int m_shownCount = 0;
    bool m_refresh = false;
    bool m_stopped = true;
};
