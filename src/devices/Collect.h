#pragma once
// The device search: per host address, three broadcast passes per kind (base
// units in region 1, receivers, remote units), then every found device's
// check chain, its registration, and at the end the limit, firmware and
// region messages, the reports and the result text for the message log.
// Mode 0 runs inside the switch to online, mode 1 is the plain search.
#include "devices/DeviceCheckMachine.h"
#include "devices/DeviceProcessDialog.h"
#include "devices/DeviceRegistration.h"
#include "devices/DeviceStepEngine.h"
#include "devices/FoundDeviceRegistrar.h"
#include "model/DeviceRecords.h"
#include "platform/Adapters.h"

#include <cstdint>
#include <memory>
#include <vector>

class CUDPSocket;
class DeviceFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class CCollect : public DeviceProcessDialog, public RegistrationCaller {
public:
    static constexpr int kTemplateId = 332;
    static constexpr int kTextId = 1055;
    static constexpr int kProgressId = 1410;
    static constexpr int kModeOnline = 0;
    static constexpr int kModePlain = 1;

    static constexpr int kPasses = 3;
    static constexpr std::uint32_t kBroadcastPollMs = 10;
    // Looks at a pass's done flag before its kind is given up.
    static constexpr int kGiveUpPolls = 300;
    static constexpr int kGiveUpPollsRemoteUnits = 1000;
    static constexpr std::uint32_t kMismatchStatusMs = 500;
    static constexpr int kMaxFoundBaseUnits = 14;

    CCollect(DeviceFrame& frame, int mode, QWidget* parent = nullptr);
    ~CCollect() override;

    // Results: 1 unless a firmware, region or availability error was found.
    std::uint8_t m_success = 1;

    QString text() const;
    QProgressBar* progressBar() const { return m_bar; }
    DeviceCheckMachine& chain() { return m_chain; }
    // The host addresses searched (those with a usable mask).
    const std::vector<platform::AdapterAddress>& hostAddresses() const { return m_hosts; }

    void CloseAsCancelled() override;

protected:
    void Begin() override;

private:
    enum Step : int {
        ZqBroadcast = 0, ZqPoll = 1,
        RxBroadcast = 13, RxPoll = 14,
        ZavBroadcast = 38, ZavPoll = 39,
        NextAddress = 44, Evaluate = 45, Result = 46,
    };

    void runStep(int step);
    void startAddress();
    void broadcast(std::uint8_t kind, int pollStep);
    void pollBroadcast(std::uint8_t kind, int step);
    void startChecks(std::uint8_t kind);
    void kindDone(std::uint8_t kind);
    void chainEnded(int code);
    void destroySearchSocket();

    void evaluate();
    bool cleanUpLimits();
    void gaveUp();
    void resultText();
    void stepProgress();
    // The second line of the text: what the search is doing now.
    void showActivity(const QString& line);

    std::vector<std::uint32_t>& found(std::uint8_t kind);

    DeviceFrame& m_frame;
    int m_mode;
    CheckVariant m_variant;
    DeviceStepEngine m_steps;
    DeviceCheckMachine m_chain;
    FoundDeviceRegistrar m_registrar;
    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_complete;

    std::vector<platform::AdapterAddress> m_hosts;
    std::size_t m_host = 0;
    std::unique_ptr<CUDPSocket> m_search;
    std::uint8_t m_kind = 0;
    int m_pass = 0;
    int m_waits = 0;
    std::vector<std::uint32_t> m_foundBaseUnits, m_foundReceivers, m_foundRemoteUnits;
    int m_startBaseUnits = 0, m_startReceivers = 0, m_startRemoteUnits = 0;
    bool m_ended = false;
};

// The modal search with g_deviceProcessRunning set around it; `success`
// gets the dialog's success flag.
int RunCollect(DeviceFrame& frame, int mode, QWidget* parent = nullptr, std::uint8_t* success = nullptr);
