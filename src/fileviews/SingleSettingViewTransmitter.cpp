/*
 * Shows a transmitter's settings as ten label and value rows and, at the button, either writes
 * them to a file or copies a file's settings into the live channel record. initView picks the
 * record: the scratch one in load mode, otherwise the live channel found from g_loadTargetAddress
 * and g_loadTargetChannel. Saving depends on what initView left behind, because indefinite()
 * judges the cell texts and the suggested file name comes from m_nameText. Loading merges
 * m_scratch into the live record field by field inside the runLoad callback, after the backups and
 * after the receiver's socket is stopped.
 */
#include "fileviews/SingleSettingViewTransmitter.h"

#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "fileviews/SingleSettingViewHost.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/DataManager.h"
#include "model/TransmitterTypes.h"
#include "platform/AnsiText.h"
#include "proplist/ValueTexts.h"

#include <cstring>

namespace {

const QString kNoData = QStringLiteral("NO DATA");
constexpr std::uint8_t kValid = 1;
constexpr std::uint8_t kActive = 1;
constexpr std::uint8_t kSleep = 3;
constexpr int kInputLine = 2;
constexpr std::uint8_t kNoInputLevel = 16; // an input-level byte below this holds no level
constexpr int kColumnInternalSg = 44;
constexpr int kColumnPowerSwLock = 45;
// rfPower packs two values: bits 12 to 15 pick the level text and bits 0 to 9 hold milliwatts, so
// 0x2032 is level 2 with 50 mW. Bits 10 and 11 belong to neither, and a load leaves them alone.
constexpr std::uint16_t kRfLevelBits = 0xF000;
constexpr std::uint16_t kRfMilliwattBits = 0x03FF;

const char* const kLabels[CSingleSettingViewTransmitter::kRows] = {
    "Transmitter Type", "Transmitter Name", "Power Save", "RF Power", "Input Level",
    "ATT", "LCF", "+48V", "Internal SG", "Power SW Lock"};

QString nameOrNoData(const char* name16)
{
    const QString name = platform::ansiFieldToString(name16, 16);
    return name.isEmpty() ? kNoData : name;
}

} // namespace

// The scratch pointer is kept but not owned, so the record has to outlive the view.
CSingleSettingViewTransmitter::CSingleSettingViewTransmitter(SingleSettingViewHost& host, int rack,
                                                             ChannelRecord* scratch, QWidget* parent)
    : SingleSettingViewBase(host, kTemplateId, parent), m_rack(rack), m_scratch(scratch)
{
}

bool CSingleSettingViewTransmitter::initView()
{
    const bool load = loadMode();
    const std::uint32_t address = std::uint32_t(g_loadTargetAddress);
    if (load) {
        m_shown = m_scratch;
        if (m_shown) {
            // These writes stay in the scratch record: loadSettings copies neither batteryValid
            // nor bits 6 and 7 of switches to the live one.
            m_shown->transmitterSettings.batteryValid = kValid;
            m_shown->transmitterSettings.switches = std::uint8_t((m_shown->transmitterSettings.switches | 0x80) & ~0x40);
        }
    } else if (const ReceiverRecord* receiver = data().Devices().FindReceiver(address)) {
        m_shown = data().Devices().FindChannel(receiver->channelIds[g_loadTargetChannel == 0 ? 0 : 1]);
    }
    // Null when there is no scratch record, or when the receiver or its channel is not found.
    // Nothing has been laid out yet at this point.
    if (!m_shown)
        return false;
    layoutView(300, 400, {128, 120}, {QString(), QString()});
    setRowCount(kRows);
    for (int row = 0; row < kRows; ++row)
        setText(row, 0, QString::fromLatin1(kLabels[row]));

    ChannelRecord& ch = *m_shown;
    TransmitterSettingsBlock& t = ch.transmitterSettings;
    const TransmitterStatusBlock& st = ch.transmitterStatus;
    // Save mode online: the live values count only where the transmitter reported them.
    const bool online = !load && data().host().online();
    const bool valid = t.batteryValid == kValid;
    const CMSocketManager* sockets = m_host.loadFrame().Devices().GetSocketManager();
    const CMMSocket* socket = sockets ? sockets->FindReceiverSocket(address) : nullptr;
    // A missing socket manager or socket counts as not confirmed, which online makes the name NO
    // DATA.
    const bool statusValid = socket && socket->customSettingConfirmed();
    const bool noInput = t.inputLevel < kNoInputLevel;
    // A missing input level blanks the dependent rows in every mode, while an invalid record does
    // so only online.
    const bool noData = noInput || (online && !valid);

    // 1 type
    QString type;
    if (load)
        type = t.transmitterModel == 0 ? kNoData : OnlineTransmitterTypeName(t.transmitterModel).left(16);
    else if (online)
        type = valid ? TransmitterTypeName(ch, data()) : kNoData;
    else if (DeviceDefinitions* definitions = m_host.definitions())
        type = ResolveTransmitterType(ch, data(), *definitions);
    else
        type = TransmitterTypeName(ch, data());
    setText(0, 1, type);

    // 2 name
    QString name;
    // Offline and in load mode the stored name is enough. Online the tests run from the strongest
    // source down: the confirmed socket, then the valid settings block, then the status block.
    if (!online) {
        name = nameOrNoData(t.transmitterName);
    } else if (!statusValid) {
        name = kNoData;
    } else if (valid) {
        name = platform::ansiFieldToString(t.transmitterName);
    } else if (st.status3 == 0) {
        name = t.powerSave == kSleep ? QStringLiteral("SLEEP") : kNoData;
    } else if ((st.status0 & 0x0F) != 0 || t.powerSave == 0 || t.powerSave == kActive) {
        name = kNoData;
    } else {
        // Reached only with invalid settings, a nonzero status3, a clear low half of status0 and a
        // power-save value other than 0 and 1. The name then comes from the status block instead
        // of the settings.
        name = st.status4 == 1 ? platform::ansiFieldToString(st.transmitterLabel) : QStringLiteral("SLEEP");
    }
    m_nameText = name;
    setText(1, 1, name);

    // 3 power save
    QString powerSave;
    if (load) {
        powerSave = (t.powerSave == kActive || t.powerSave == kSleep) ? TxViewPowerSaveText(t.powerSave) : kNoData;
    } else if (!online) {
        // t refers to the shown record itself, so the 0 is replaced by 1 in the live data and not
        // just in the cell.
        if (t.powerSave == 0)
            t.powerSave = kActive;
        powerSave = TxViewPowerSaveText(t.powerSave);
    } else if (t.batteryValid != 0 || (st.status0 & 0x0F) != 1) {
        // A value other than 0, 1 and 3 leaves the cell blank, and indefinite() does not count a
        // blank cell as missing.
        powerSave = t.powerSave == 0 ? kNoData
                    : (t.powerSave == kActive || t.powerSave == kSleep) ? TxViewPowerSaveText(t.powerSave)
                                                                        : QString();
    } else {
        powerSave = kNoData;
    }
    setText(2, 1, powerSave);

    // 4 RF power
    const QString level = RfPowerLevelText((t.rfPower & kRfLevelBits) >> 12);
    const int milliwatts = t.rfPower & kRfMilliwattBits;
    QString rf;
    if (online && !valid)
        rf = kNoData;
    else if (!level.isEmpty())
        rf = QStringLiteral("%1 %2mW").arg(level).arg(milliwatts);
    else
        rf = load ? kNoData : QStringLiteral("%1mW").arg(milliwatts);
    setText(3, 1, rf);

    // 5 input level, 6 ATT, 7 LCF, 8 +48V
    const int input = t.inputLevel >> 4;
    setText(4, 1, noData ? kNoData : TextOfValue(g_txViewInputLevelTexts, input));
    // Signed, as the channel pane shows it.
    setText(5, 1, input == kInputLine ? QStringLiteral("---")
                  : noData            ? kNoData
                                      : QStringLiteral("%1dB").arg(int(std::int8_t(t.att))));
    // The stored value counts steps of 5 Hz: 20 shows as 100Hz, and 0 means off. The tests below
    // can replace this text, and the missing input level comes last so that it overrides the
    // others.
    QString lcf = t.lcf == 0 ? QStringLiteral("OFF") : QStringLiteral("%1Hz").arg(5 * int(t.lcf));
    if (online && statusValid && t.batteryValid == 0)
        lcf = kNoData;
    else if (online && !statusValid)
        lcf = QStringLiteral("OFF");
    if (noInput)
        lcf = kNoData;
    setText(6, 1, lcf);
    setText(7, 1, noData ? kNoData : TextOfValue(g_txViewPhantomPowerTexts, t.phantomSwitch >> 4));

    // 9 internal SG, 10 power switch lock
    setText(8, 1, online && data().Transmitters().IsTransmitterItemNoData(ch, kColumnInternalSg)
                      ? kNoData
                      : TextOfValue(g_txViewInternalSgTexts, (t.switches >> 2) & 1));
    // Bit 1 of switches is the lock and bit 2, used in the row above, the internal SG: 0x04 looks
    // up 1 for the SG and 0 for the lock.
    setText(9, 1, online && data().Transmitters().IsTransmitterItemNoData(ch, kColumnPowerSwLock)
                      ? kNoData
                      : TextOfValue(g_txViewPowerSwLockTexts, (t.switches >> 1) & 1));
    return true;
}

// Judges the displayed texts, not the record, so a change to the NO DATA wording in initView also
// changes which files are saved as defaults.
bool CSingleSettingViewTransmitter::indefinite() const
{
    for (int row = 0; row < kRows; ++row) {
        const QString text = cellText(row, 1);
        if (text == kNoData || text == QStringLiteral("<NO DATA>"))
            return true;
    }
    return false;
}

void CSingleSettingViewTransmitter::onButton()
{
    if (!loadMode()) {
        // The answer is taken once and used three times: to ask the question, to choose the file
        // name and to tell writeTransmitterFile which variant to write.
        const bool defaults = indefinite();
        if (defaults
            && ShowMessageBox(QStringLiteral("The transmitter's settings have an indefinite.\nThis settings are saved "
                                             "as a default value of RUV-F07.\nDo you want to save?"),
                              QStringLiteral("Dezodazizevedar"), MsgIconQuestion, MsgButtonsOkCancel)
                   != 1)
            return;
        // The NO DATA text starts with N and must not become a file name, so NewFile is suggested
        // instead.
        const bool generic = m_nameText.startsWith(QLatin1Char('N'))
                             || (defaults && m_nameText.startsWith(QLatin1Char('<')));
        // Copied into locals and captured by value, so the callback writes the channel that was
        // selected when the button was pressed.
        const std::uint32_t address = std::uint32_t(g_loadTargetAddress);
        const int selector = g_loadTargetChannel == 0 ? 0 : 1;
        saveAs(SingleFileKind::Transmitter, generic ? QStringLiteral("NewFile") : m_nameText,
               QStringLiteral("Dezodazizevedar"), [this, address, selector, defaults](QIODevice& file) {
                   return m_host.writeTransmitterFile(file, address, selector, defaults);
               });
        return;
    }
    if (confirmLoad())
        loadSettings();
}

void CSingleSettingViewTransmitter::loadSettings()
{
    const bool rack = m_rack == 1;
    prepareLoad(rack ? LOAD_SINGLE_TRANSMITTER : LOAD_SINGLE_TRANSMITTER_VIA_BASE);
    const std::uint32_t address = std::uint32_t(g_loadTargetAddress);
    ReceiverRecord* receiver = data().Devices().FindReceiver(address);
    ChannelRecord* live =
        receiver ? data().Devices().FindChannel(receiver->channelIds[g_loadTargetChannel == 0 ? 0 : 1]) : nullptr;
    // The order matters: the previous name and the backups are taken while the live record still
    // holds the old settings, and the socket is stopped before the record is overwritten.
    const bool goOnline = runLoad([&](LoadRun& run) {
        if (live)
            run.Transmitters().KeepPreviousName(platform::ansiFieldToString(live->transmitterSettings.transmitterName));
        run.Device().BackupTransmitterLoadSettings();
        if (!rack)
            run.Device().BackupBaseUnit();
        stopSocket(address, false);

        if (live) {
            const TransmitterTypeBlock& fromType = m_scratch->transmitterType;
            TransmitterTypeBlock& toType = live->transmitterType;
            // The type block from its two names on; the region codes before them stay.
            std::uint8_t codes[sizeof toType.locationCodes];
            // The assignment below replaces the whole block, so the live codes are set aside first
            // and put back afterwards.
            std::memcpy(codes, toType.locationCodes, sizeof codes);
            toType = fromType;
            std::memcpy(toType.locationCodes, codes, sizeof codes);
            const TransmitterSettingsBlock& s = m_scratch->transmitterSettings;
            TransmitterSettingsBlock& t = live->transmitterSettings;
            t.transmitterModel = s.transmitterModel;
            std::memcpy(t.transmitterName, s.transmitterName, sizeof t.transmitterName);
            t.powerSave = s.powerSave;
            // Merges under the mask 0xF3FF: a live 0x1C0A and a loaded 0x2032 give 0x2C32, with
            // bits 10 and 11 kept from the live value.
            t.rfPower = std::uint16_t((t.rfPower & ~(kRfLevelBits | kRfMilliwattBits))
                                      | (s.rfPower & (kRfLevelBits | kRfMilliwattBits)));
            t.inputLevel = std::uint8_t((t.inputLevel & 0x0F) | (s.inputLevel & 0xF0));
            t.att = s.att;
            t.lcf = s.lcf;
            t.phantomSwitch = std::uint8_t((t.phantomSwitch & 0x0F) | (s.phantomSwitch & 0xF0));
            // Takes over only the two switches the view shows: a live 0xC1 and a loaded 0x86 give
            // 0xC7.
            t.switches = std::uint8_t((t.switches & ~0x06) | (s.switches & 0x06));
        }
    });
    if (goOnline)
        restartReceiverPolling(address, receiver && receiver->housedInBaseUnit);
    // The dialog closes as accepted whether or not the load went online.
    done(QDialog::Accepted);
}
