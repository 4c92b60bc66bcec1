#pragma once
// The system version query: asks every registered device, base units, then
// receivers, then remote units, one request at a time, for its model,
// firmware version and status, restarts the status polling and shows the
// answers in the result dialog. The user cannot close it; it ends itself.
#include "devices/DeviceProcessDialog.h"
#include "devices/DeviceStepEngine.h"
#include "devices/SystemVersionResult.h"
#include "model/DeviceRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

class DeviceFrame;
class QLabel;
class QProgressBar;

class CSystemVersionInfo : public DeviceProcessDialog {
public:
    static constexpr int kTemplateId = 407;
    static constexpr int kTextId = 1615;
    static constexpr int kProgressId = 1616;
    static constexpr int kConnectRetries = 3; // in all, for one run

    // Steps: base units 0-6, receivers 7-18, remote units 19-23, the end 24/25.
    enum Step : int {
        ZqStart = 0, ZqConnect = 1, ZqModel = 2, ZqVersion = 3, ZqStatus = 4, ZqSlots = 5, ZqNext = 6,
        RxPreConnect = 7, RxPreConnectPoll = 8, RxStart = 9, RxConnect = 10, RxModel = 11, RxVersion = 12,
        RxDestination = 13, RxChannelRead = 14, RxTransmitter1 = 15, RxTransmitter2 = 16, RxStatus = 17,
        RxNext = 18, ZavStart = 19, ZavConnect = 20, ZavStatus = 21, ZavVersion = 22, ZavNext = 23,
        EndAnswered = 24, EndNone = 25,
    };

    explicit CSystemVersionInfo(DeviceFrame& frame, QWidget* parent = nullptr);

    CSystemVersionResult& result() { return m_result; }
    int resultCode() const { return m_resultCode; }
    int progress() const;
    int answered() const { return m_answered; }
    const std::vector<std::uint32_t>& passOverList() const { return m_passOver; }
    // Called with the bar's value whenever it moves.
    std::function<void(int)> onProgress;

protected:
    void Begin() override;

private:
    void runStep(int step);
    void baseUnitStep(int step);
    void receiverStep(int step);
    void remoteUnitStep(int step);
    void endStep();
    void send(std::uint8_t kind, std::uint32_t address, std::uint8_t command, bool isSet, std::uint8_t channel = 0);
    // "Pass": the device failed, on to its last step.
    void pass(int lastStep);
    // A connect, pre-connect or model failure: retried while the run has retries left.
    void retryOrPass(int retryStep, int lastStep);
    // The last step of a device that did not answer: the run ends.
    bool endsRun(DeviceStepEngine::Reply reply);
    // A device's last step (`nextStep`): false while its reply is awaited
    // (re-armed) or when the run ends; an answer is counted.
    bool deviceDone(int nextStep);
    void afterBaseUnits();
    void afterReceivers();
    void setProgress(int value);
    std::uint32_t currentAddress(std::uint8_t kind) const;

    DeviceFrame& m_frame;
    DeviceStepEngine m_engine;
    QLabel* m_text;
    QProgressBar* m_bar;
    CSystemVersionResult m_result;
    int m_resultCode = 0;
    int m_index = 0;
    int m_answered = 0;
    int m_stepPerDevice = 0;
    bool m_skip = false;
    std::uint8_t m_connectRetries = 0; // never reset: three retries per run
    int m_zavRetries = 0;
    std::vector<BaseUnitRecord> m_baseUnits;
    std::vector<std::uint32_t> m_passOver;
};

// The frame's command: polling stopped and the procedure flags set around
// the modal run.
void RunSystemVersionQuery(DeviceFrame& frame, QWidget* parent = nullptr);
