/*
 * Declares a page widget that also receives platform messages and timers. The page is tied to a
 * device by the address given to SetAddress, and its private accessors lead to the records behind
 * the controls. UtilityDelayAlerts runs part of the controls: it reads those records through the
 * page and hands its changes back through set, so the two classes depend on each other.
 */
#pragma once
// The "Utility" page of the property window: the receiver's own settings and
// the computed system delay of both channels.
#include "devconfig/PaneRequest.h"
#include "devconfig/PropertyWindowContext.h"
#include "platform/MessageTarget.h"

#include <QWidget>

#include <functional>
#include <memory>

class PaneCombo;
class PaneNameEdit;
class UtilityDelayAlerts;
struct ReceiverRecord;
struct ChannelRecord;

class CUtilForm : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    CUtilForm(const PropertyWindowContext& context, QWidget* parent, platform::Handle window, bool baseUnitWindow);
    // Defined out of line because m_delayAlerts can delete its object only where
    // UtilityDelayAlerts is a complete type.
    ~CUtilForm() override;

    // Only stores the address; no control is refilled by this call.
    void SetAddress(std::uint32_t address) { m_address = address; }
    void SetNameText(const QString& text);
    QString nameText() const;
    void Refresh();
    void SetLockState(int locked);
    int receiverType() const { return m_receiverType; }
    // The property window's title follows the name.
    std::function<void(const QString&)> titleChanged;
    // The focus leaves the page forwards (Tab on its last control).
    std::function<void()> tabOut;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Can be null: UtilityDelayAlerts::onDelayAdjust tests for that before it reads the block.
    ReceiverRecord* record() const;
    ChannelRecord* channelRecord(int index) const;
    PaneDevice device() const;
    bool disconnected() const;
    bool portable() const;
    // UtilityDelayAlerts passes writers that capture its locals by reference, so write has to run
    // before set returns and must not be kept.
    void set(std::uint8_t command, int changeCode, const std::function<void(ReceiverRecord&)>& write);
    void fillTypeList();
    void fillDestinationList();
    void fillBandBlockList();
    void fillBandList();
    void fillQl();
    void hidePortableControls();
    void gpChChanged();
    void onReceiverType(int index);
    void onDestination(int index);
    void onBandBlock(int index);
    void onBand(int index);
    void onSimple(int combo, int index);
    void onQl(int index);
    void applyDestination(int code);
    bool waitForReply();
    void commitName();
    void refreshTick();

    PropertyWindowContext m_context;
    platform::Handle m_window;
    bool m_baseUnitWindow;
    PaneRequester m_requester;
    std::uint32_t m_address = 0;
    int m_receiverType = 0;
    int m_locked = 0;
    bool m_autoRefresh = true;
    bool m_replyArrived = false;
    int m_replyResult = 4;

    PaneCombo* m_type = nullptr;
    PaneCombo* m_destination = nullptr;
    PaneNameEdit* m_name = nullptr;
    PaneCombo* m_bandBlock = nullptr;
    PaneCombo* m_band = nullptr;
    PaneCombo* m_attA = nullptr;
    PaneCombo* m_attB = nullptr;
    PaneCombo* m_dc = nullptr;
    PaneCombo* m_sync = nullptr;
    PaneCombo* m_ql = nullptr;
    std::unique_ptr<UtilityDelayAlerts> m_delayAlerts;

    // The helper calls record, channelRecord, disconnected and set, which are private.
    friend class UtilityDelayAlerts;
};
