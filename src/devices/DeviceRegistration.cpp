/*
 * Enters a device in three places that must agree: its records in the data manager, its socket
 * window in the socket manager and its address in the global table of its kind. rulesOf() turns
 * the registration path into rules, and admit() stops a registration before anything is stored.
 * The registering methods then store records, socket window and address in that order, run the
 * online check where the path has one, and tell the panes last. ChangeReceiverAddress() stands
 * outside the class and carries a registered receiver through the same three places.
 */
#include "devices/DeviceRegistration.h"

#include "config/Config.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/SequenceDialog.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceMessages.h"
#include "devices/ProcedureFlags.h"
#include "link/LinkHost.h"
#include "link/MSocketManager.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"

#include <arpa/inet.h>

#include <cstring>

namespace {

// What admit() does with an address that already has a socket window. AcceptSilently makes the
// registration return true without storing anything; the other two make it return false.
enum class Duplicate { RefuseWithMessage, AcceptSilently, RefuseSilently };
// The messages RegisterReceiver() sends at its end. The two "valid" values announce the receiver
// only if its socket has customSettingOk set; the restart messages of the last value go out
// regardless of that flag.
enum class Notices { WhenCustomSettingValid, None, WhenCustomSettingValidThenRestart };

// What tells one receiver-registering path from another.
struct PathRules {
    const char* caption;
    Duplicate duplicate;
    // Read for receivers only; remote units and base units ask admit() for the pause themselves.
    bool pausesPolling;
    // Makes RegisterReceiver() return false, without a message, when g_location is not 1.
    bool regionOneOnly;
    Notices notices;
};

const PathRules& rulesOf(RegistrationPath path)
{
    static const PathRules kManual{"Add a new device", Duplicate::RefuseWithMessage, false, false,
                                   Notices::WhenCustomSettingValid};
    static const PathRules kSearch{"Add a new device", Duplicate::AcceptSilently, true, false, Notices::None};
    static const PathRules kAddCheck{"Connect to a device", Duplicate::RefuseSilently, false, true,
                                     Notices::WhenCustomSettingValidThenRestart};
    static const PathRules kOnline{"Connect", Duplicate::RefuseSilently, false, true,
                                   Notices::WhenCustomSettingValidThenRestart};
    static const PathRules kInformation{"Device information", Duplicate::RefuseWithMessage, false, false,
                                        Notices::WhenCustomSettingValidThenRestart};
    switch (path) {
    case RegistrationPath::DeviceInformation: return kInformation;
    case RegistrationPath::Search: return kSearch;
    case RegistrationPath::AddCheckSequence: return kAddCheck;
    case RegistrationPath::OnlineSequence: return kOnline;
    case RegistrationPath::ManualAdd: break;
    }
    return kManual;
}

const QString kDuplicateText = QStringLiteral("Inputted IP Address exist already.\nPlease input another IP Address.");

// A new device's socket window: flagged lost until a connect succeeds.
std::unique_ptr<CMMSocket> newSocket(CMSocketManager& sockets, CDataManager& data, std::uint32_t address)
{
    return std::make_unique<CMMSocket>(data, sockets.host(), address);
}

void appendAddress(std::uint32_t* ips, int& count, std::uint32_t address)
{
    // Writes without a bounds test, so it may be called only after admit() has compared the count
    // with the maximum of the kind.
    ips[count++] = address;
}

} // namespace

DeviceRegistration::DeviceRegistration(DeviceFrame& frame, RegistrationCaller& caller, RegistrationPath path)
    : m_frame(frame), m_caller(caller), m_path(path)
{
    // The operator's path needs m_adder, which this constructor leaves null; runAddCheck() would
    // then skip the check without a word.
    Q_ASSERT(path != RegistrationPath::ManualAdd);
}

DeviceRegistration::DeviceRegistration(DeviceFrame& frame, OperatorAddCaller& caller)
    : m_frame(frame), m_caller(caller), m_adder(&caller), m_path(RegistrationPath::ManualAdd)
{
}

QString DeviceRegistration::Caption() const
{
    return QString::fromLatin1(rulesOf(m_path).caption);
}

void DeviceRegistration::refuseAtLimit(Kind kind)
{
    // Indexed by Kind, so the order must follow that enum. The limits are written out in the texts
    // and do not follow kMaxReceivers, kMaxRemoteUnits or kMaxBaseUnits when those change.
    static const char* const kTexts[] = {
        "Up to 41 receivers can be registered to device list.\nTo register a new receiver, please delete a "
        "unnecessary one.",
        "Up to 9 ZAV can be registered to device list.\nTo register a new ZAV, please delete a unnecessary one.",
        "Up to 14 portable base units can be registered to device list.\nTo register a new portable base unit, "
        "please delete a unnecessary one.",
    };
    SequenceDialog::MessageAside(QString::fromLatin1(kTexts[int(kind)]), Caption(), MsgIconError, MsgButtonsOk);
    // Comes after the message has been answered. The registration still returns to its caller,
    // with false, so the dialog must outlive this call.
    m_caller.CloseAsCancelled();
}

namespace {

std::uint8_t kindCode(int kind)
{
    // Indexed by Kind: the order here must stay receiver, remote unit, base unit.
    static const std::uint8_t kCodes[] = {kKindReceiver, kKindRemoteUnit, kKindBaseUnit};
    return kCodes[kind];
}

} // namespace

// A false result alone does not mean refusal: callers return `accepted`, which is true only for a
// duplicate on a path with AcceptSilently. The limit is tested first, so with a full table even an
// address already registered ends in the limit message.
bool DeviceRegistration::admit(Kind kind, std::uint32_t address, bool pausesPolling, bool& accepted)
{
    accepted = false;
    const int count = kind == Kind::Receiver ? g_receiverCount
                      : kind == Kind::RemoteUnit ? g_remoteUnitCount
                                                 : g_baseUnitCount;
    const int max = kind == Kind::Receiver ? kMaxReceivers : kind == Kind::RemoteUnit ? kMaxRemoteUnits : kMaxBaseUnits;
    if (count >= max) {
        refuseAtLimit(kind);
        return false;
    }
    const CMSocketManager& sockets = *m_frame.GetSocketManager();
    // An address must be unique across the three kinds, not just within its own: a receiver cannot
    // take the address of a base unit.
    if (sockets.FindZavSocket(address) || sockets.FindReceiverSocket(address) || sockets.FindZqSocket(address)) {
        switch (rulesOf(m_path).duplicate) {
        case Duplicate::RefuseWithMessage:
            SequenceDialog::MessageAside(kDuplicateText, Caption(), MsgIconInformation, MsgButtonsOk);
            break;
        case Duplicate::AcceptSilently: accepted = true; break;
        case Duplicate::RefuseSilently: break;
        }
        return false;
    }
    // The other devices of the kind wait while this one is registered and checked.
    if (pausesPolling && m_frame.IsOnline())
        SendPollToRegistered(*m_frame.GetSocketManager(), kindCode(int(kind)), false);
    return true;
}

// Counterpart of the pause in admit(): the final `true` resumes the polling that `false` stopped
// there. RegisterReceiver() does not come through here and sends no resume itself.
void DeviceRegistration::checkUnitOnline(Kind kind, std::uint32_t address, const BaseUnitRecord* workingCopy)
{
    if (!m_frame.IsOnline())
        return;
    runAddCheck(address, workingCopy);
    SendPollToRegistered(*m_frame.GetSocketManager(), kindCode(int(kind)), true);
}

void DeviceRegistration::runAddCheck(std::uint32_t address, const BaseUnitRecord* slotEntries)
{
    // Paths other than the operator's add have no adder, so for them this does nothing and the
    // running flag stays untouched.
    if (!m_adder)
        return;
    // The check is modal, so events are still handled while it runs; the flag is up for exactly
    // that time.
    g_deviceProcessRunning = 1;
    m_adder->RunAddCheck(address, slotEntries);
    g_deviceProcessRunning = 0;
}

bool DeviceRegistration::RegisterReceiver(std::uint32_t address, bool housed, std::uint8_t model)
{
    const PathRules& rules = rulesOf(m_path);
    if (rules.regionOneOnly && g_location != 1)
        return false;
    // The device information dialog registers receivers offline only; online the request is
    // refused without a message.
    if (m_path == RegistrationPath::DeviceInformation && m_frame.IsOnline())
        return false;
    bool accepted = false;
    // Here the search gets true for a receiver it meets again, and nothing is registered a second
    // time.
    if (!admit(Kind::Receiver, address, rules.pausesPolling, accepted))
        return accepted;

    CMSocketManager& sockets = *m_frame.GetSocketManager();
    CDataManager& data = *m_frame.GetDataManager();

    NewReceiver details;
    details.inUse = 1;
    details.housedInBaseUnit = housed ? 1 : 0;
    // A housed receiver gets the fixed slot model and `model` is ignored; only a stand-alone
    // receiver keeps the model passed in.
    details.modelCode = housed ? std::uint8_t(kModelDezH07CK) : model;
    // The records first: records the search left without a table entry can
    // fill the data manager's lists before the table is full.
    if (!data.RegisterReceiver(address, g_nextChannelId, g_defaultTransmitterType, sockets.host().definitions(),
                               details)) {
        // The data manager's own refusal is shown as a reached limit too. Nothing has been added
        // to the sockets or the table yet, so there is nothing to take back.
        refuseAtLimit(Kind::Receiver);
        return false;
    }
    sockets.AddReceiverSocket(newSocket(sockets, data, address));
    appendAddress(g_receiverIps, g_receiverCount, address);

    // Only a stand-alone receiver added by the operator while online is checked here; one with the
    // slot model skips the check.
    if (m_path == RegistrationPath::ManualAdd && m_frame.IsOnline() && details.modelCode != kModelDezH07CK) {
        runAddCheck(address, nullptr);
        // A failed custom-setting check drops the entry (still the last one);
        // the records and the socket window stay for the add command to remove.
        const CMMSocket* socket = sockets.FindReceiverSocket(address);
        // Dropping the last entry only lowers the count: with 5 receivers the new address went to
        // index 5 and made the count 6, and a failed check makes it 5 again, so the stale value
        // lies beyond the end.
        if (socket && !socket->state.customSettingOk)
            --g_receiverCount;
    }
    // Must follow the check: sorting earlier could move the new address away from the end, and
    // lowering the count would then drop another receiver.
    SortIpAddresses(g_receiverIps, g_receiverCount);

    if (rules.notices == Notices::None)
        return true;
    const CMMSocket* socket = sockets.FindReceiverSocket(address);
    // The socket window was handed to the manager, so it is looked up again. A receiver whose
    // custom setting failed is announced to neither pane.
    if (socket && socket->state.customSettingOk) {
        platform::sendMessage(m_frame.GetDeviceListWnd(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListAdded,
                              platform::LParam(address));
        platform::sendMessage(m_frame.GetStatusViewerWnd(), linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListAdded,
                              platform::LParam(address));
    }
    if (rules.notices == Notices::WhenCustomSettingValidThenRestart) {
        platform::sendMessage(m_frame.GetRecorderFormWnd(), WM_RECORDER_DEVICES_ADDED);
        platform::sendMessage(m_frame.GetStatusViewerWnd(), WM_RESTART_MONITORING);
    }
    return true;
}

// Unlike a receiver, a remote unit stays registered whatever the online check finds, since its
// outcome is not looked at here. The device list hears of the unit only after the check has ended.
bool DeviceRegistration::RegisterRemoteUnit(std::uint32_t address)
{
    bool accepted = false;
    if (!admit(Kind::RemoteUnit, address, true, accepted))
        return accepted;
    CMSocketManager& sockets = *m_frame.GetSocketManager();
    CDataManager& data = *m_frame.GetDataManager();
    if (!data.Devices().RegisterRemoteUnit(address)) {
        refuseAtLimit(Kind::RemoteUnit);
        return false;
    }
    sockets.AddZavSocket(newSocket(sockets, data, address));
    appendAddress(g_remoteUnitIps, g_remoteUnitCount, address);
    SortIpAddresses(g_remoteUnitIps, g_remoteUnitCount);
    checkUnitOnline(Kind::RemoteUnit, address, nullptr);
    platform::sendMessage(m_frame.GetDeviceListWnd(), WM_ZAV_LIST_CHANGED, 0, platform::LParam(address));
    return true;
}

bool DeviceRegistration::RegisterBaseUnit(std::uint32_t address, const BaseUnitSlotEntry (&slotEntries)[3])
{
    bool accepted = false;
    if (!admit(Kind::BaseUnit, address, true, accepted))
        return accepted;
    CMSocketManager& sockets = *m_frame.GetSocketManager();
    CDataManager& data = *m_frame.GetDataManager();
    BaseUnitRecord* registered = data.Devices().RegisterBaseUnit(address);
    if (!registered) {
        refuseAtLimit(Kind::BaseUnit);
        return false;
    }
    sockets.AddZqSocket(newSocket(sockets, data, address));
    // Filled before the record is copied below, so the working copy starts with the blank version
    // as well.
    std::memset(registered->version, ' ', sizeof registered->version);
    // The working copy holds every slot entered; the registered record only
    // those whose receiver is registered already (offline, the add dialog
    // registers them first; online, the check sequence reads them from the unit).
    BaseUnitRecord working = *registered;
    // With slots 0 and 2 checked and only the receiver of slot 0 registered, the working copy gets
    // both slots and the registered record only slot 0. Unchecked slots keep what the fresh record
    // holds.
    for (int i = 0; i < 3; ++i) {
        if (!slotEntries[i].checked)
            continue;
        // The entry fields give host order, while the records and FindReceiver() use network
        // order.
        const std::uint32_t slotAddress = htonl(slotEntries[i].hostAddress);
        working.slotAddresses[i] = slotAddress;
        working.slotUsed[i] = 1;
        if (data.Devices().FindReceiver(slotAddress)) {
            registered->slotAddresses[i] = slotAddress;
            registered->slotUsed[i] = 1;
        }
    }
    appendAddress(g_baseUnitIps, g_baseUnitCount, address);
    // `working` is a local, so its pointer is good only during this modal check and must not be
    // kept. The new address is still last in the table here; sorting follows.
    checkUnitOnline(Kind::BaseUnit, address, &working);
    SortBaseUnitAddresses();
    platform::sendMessage(m_frame.GetDeviceListWnd(), WM_ZQ_LIST_CHANGED, 0, platform::LParam(address));
    return true;
}

// Whether another device already uses `newAddress` is not tested here; the caller has to settle
// that first.
bool ChangeReceiverAddress(DeviceFrame& frame, std::uint32_t oldAddress, std::uint32_t newAddress,
                           bool notifyRecorder)
{
    int position = 0;
    while (position < g_receiverCount && g_receiverIps[position] != oldAddress)
        ++position;
    // The table decides whether the receiver is registered, and it is searched before anything is
    // written, so an unknown address leaves all as it was.
    if (position == g_receiverCount)
        return false;
    g_receiverIps[position] = newAddress;
    CDataManager& data = *frame.GetDataManager();
    // This lookup and the two after it go by the old address, and each is skipped by itself when
    // it finds nothing.
    if (ReceiverRecord* receiver = data.Devices().FindReceiver(oldAddress))
        receiver->address = newAddress;
    if (LoadSelection* selection = data.Devices().FindLoadSelection(oldAddress))
        selection->address = std::int32_t(newAddress);
    if (CMMSocket* socket = frame.GetSocketManager()->FindReceiverSocket(oldAddress)) {
        socket->Readdress(newAddress);
        socket->SetVersionOk(true);
    }
    // The address was overwritten in place and may now stand out of order. Sorting comes before
    // the messages, so the panes find the finished table when they read it.
    SortIpAddresses(g_receiverIps, g_receiverCount);

    // The payload carries both addresses, since the old one is no longer in the table for the list
    // to look up; the message takes ownership of it.
    platform::sendMessage(frame.GetDeviceListWnd(),
                          platform::Message(linkmsg::WM_DEVICE_LIST_CHANGED, kDeviceListUpdated, 0,
                                            std::make_unique<AddressChange>(oldAddress, newAddress)));
    platform::sendMessage(frame.GetStatusViewerWnd(), WM_REBUILD_ALL_TUNERS);
    if (notifyRecorder)
        platform::sendMessage(frame.GetRecorderFormWnd(), WM_DISPLAY_SETTING_PREVIEW, 0,
                              g_displaySettings.zuRadavOrevize);
    return true;
}
