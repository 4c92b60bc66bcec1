/*
 * Shows a base unit's settings in nineteen rows and saves them to a file or loads a file's
 * settings into the live record. initView chooses between the loaded record and the live one and
 * sets m_nameText, which onButton later suggests as the file name. loadSettings replaces the live
 * settings block as a whole and then asks the unit's socket to poll.
 */
#include "fileviews/SingleSettingViewZQ.h"

#include "fileviews/SingleSettingViewHost.h"
#include "link/LinkState.h"
#include "link/SocketMessages.h"
#include "loadsettings/LoadRun.h"
#include "loadsettings/LoadSettingsFrame.h"
#include "model/DataManager.h"
#include "model/ModelTables.h"
#include "proplist/ValueTexts.h"

namespace {


const char* const kLabels[CSingleSettingViewZQ::kRows] = {
    "Base Unit Type", "ZQ Name", "ZQ ANT ATT-a", "ZQ ANT ATT-b", "ANT DC Output", "Analog OUT level",
    "AES/EBU LVL@MIC", "Sync Source", "Phones Output", "Alert function Setting", "  RF Low", "  RF over",
    "  QL low", "  AF Peak", "  Transmitter Battery Low", "  Encryption unmatch", "  External word sync unlock",
    "  Codec mode unmatch", "QL Alert SENS"};

} // namespace

CSingleSettingViewZQ::CSingleSettingViewZQ(SingleSettingViewHost& host, BaseUnitRecord* loaded, QWidget* parent)
    : SingleSettingViewBase(host, kTemplateId, parent), m_loaded(loaded)
{
}

bool CSingleSettingViewZQ::initView()
{
    m_shown = loadMode() ? m_loaded : data().Devices().FindBaseUnit(std::uint32_t(g_loadTargetAddress));
    if (!m_shown)
        return false;
    layoutView(360, 560, {160, 150}, {QString(), QString()});
    setRowCount(kRows);
    for (int row = 0; row < kRows; ++row)
        setText(row, 0, QString::fromLatin1(kLabels[row]));
    BaseUnitBlock& b = m_shown->baseUnitBlock;
    // The name is kept for saving as well. One that starts with an angle bracket is replaced by
    // NewFile in onButton.
    m_nameText = singleViewDeviceName(b.name, m_shown->address);
    setText(0, 1, GetModelName(m_shown->modelCode));
    setText(1, 1, m_nameText);
    setText(2, 1, TextOfValue(g_zqViewAntAttTexts, b.antAttA));
    setText(3, 1, TextOfValue(g_zqViewAntAttTexts, b.antAttB));
    setText(4, 1, TextOfValue(g_zqViewAntDcTexts, b.antDcOutput));
    setText(5, 1, TextOfValue(g_zqViewOutLevelTexts, b.analogOutLevel));
    setText(6, 1, TextOfValue(g_zqViewAesLevelTexts, b.aesEbuLevel));
    // The clamp has to come before the lookup, which then uses only the low four bits.
    ClampSyncSource(b.syncSource);
    setText(7, 1, TextOfValue(g_zqViewSyncSourceTexts, b.syncSource & 0x0F));
    setText(8, 1, TextOfValue(g_zqViewPhonesOutputTexts, b.phonesOutput));
    // Item 0 goes to row 10, RF Low, and item 7 to row 17. Row 9 is the heading of this group and
    // gets no value.
    for (int i = 0; i < 8; ++i)
        setText(10 + i, 1, TextOfValue(g_zqViewAlertItemTexts, b.alertFunctions[i]));
    setText(18, 1, QlAlertSensText(b.qlAlertSensitivity));
    return true;
}

void CSingleSettingViewZQ::onButton()
{
    if (!loadMode()) {
        const QString name = m_nameText.startsWith(QLatin1Char('<')) ? QStringLiteral("NewFile") : m_nameText;
        saveAs(SingleFileKind::BaseUnit, name, QStringLiteral("Dezodazizevedar/Setting_File"),
               [this](QIODevice& file) { return m_host.writeBaseUnitFile(file); });
        return;
    }
    if (confirmLoad())
        loadSettings();
}

void CSingleSettingViewZQ::loadSettings()
{
    prepareLoad(LOAD_SINGLE_BASE_UNIT);
    const std::uint32_t address = std::uint32_t(g_loadTargetAddress);
    BaseUnitRecord* live = data().Devices().FindBaseUnit(address);
    // The live record's own address is preferred for the socket calls, and the target address
    // serves when no record was found.
    const std::uint32_t own = live ? live->address : address;
    const bool goOnline = runLoad([&](LoadRun& run) {
        // The backup must precede the assignment below, which overwrites the old settings. Only
        // the settings block is replaced, so the record's address and model code stay.
        run.Device().BackupBaseUnit();
        stopSocket(own, true);
        if (live)
            live->baseUnitBlock = m_loaded->baseUnitBlock;
        m_host.pauseAnalyzerScan(true);
    });
    // Runs whatever runLoad returned, so a load that does not go online still releases the scan.
    m_host.pauseAnalyzerScan(false);
    if (goOnline) {
        const LoadSocket zq = m_host.loadFrame().FindLoadSocket(own, true);
        // No poll is sent when the socket has no state or its link is lost.
        if (zq.state && !zq.state->linkLost)
            platform::sendMessage(zq.window, linkmsg::WM_POLL_ZQ, 1);
        update();
    }
    done(QDialog::Accepted);
}
