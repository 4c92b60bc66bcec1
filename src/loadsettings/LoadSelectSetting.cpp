/*
 * Shows base units, receivers and transmitters as a tree of check boxes and, on OK, stores the
 * ticks in the load check table and the device records. OnInitDialog builds the tree and remembers
 * the items by position, and OnOK walks the address tables again in the same order to pair items
 * with devices, so those tables must not change while the dialog is open. A timer keeps OK enabled
 * only while something is ticked. Cancel writes nothing back.
 */
#include "loadsettings/LoadSelectSetting.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/IpAddressEdit.h"
#include "loadsettings/LoadCheckTable.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/FirmwareGates.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QtEndian>

namespace {

// Dialog units of the template's Arial 9 pt at 96 dpi.
int dluX(int x) { return x * 3 / 2; }
// Integer division drops the fraction: the dialog's 180 by 233 units become 270 by 436 pixels.
int dluY(int y) { return y * 15 / 8; }

QString dotted(std::uint32_t networkOrder)
{
    // The angle brackets tell an address standing in for a missing name from a real name.
    return QLatin1Char('<') + IpAddressEdit::toDotted(qFromBigEndian(networkOrder)) + QLatin1Char('>');
}

Qt::CheckState state(int checked) { return checked ? Qt::Checked : Qt::Unchecked; }
// A null item counts as unticked, so entries without a device can be counted and read like the
// others.
int checked(const QTreeWidgetItem* item) { return item && item->checkState(0) == Qt::Checked ? 1 : 0; }

} // namespace

platform::MessageId CLoadSelectSetting::TreeCheckStateChange()
{
    static const platform::MessageId id = platform::registerMessage("TREE_CHECK_STATE_CHANGE");
    return id;
}

QString CLoadSelectSetting::GetTransmitterLabel(const ChannelRecord& channel)
{
    if (channel.transmitterSettings.batteryValid != 0) { // the transmitter's settings are known
        if (channel.transmitterSettings.transmitterName[0] == '\0')
            return QStringLiteral("NO DATA");
        return AnsiFieldToString(16, channel.transmitterSettings.transmitterName);
    }
    // Reached only while the settings are unknown: a power-save value of 0 or 1 reads NO DATA, a
    // higher one SLEEP.
    return channel.transmitterSettings.powerSave <= 1 ? QStringLiteral("NO DATA") : QStringLiteral("SLEEP");
}

CLoadSelectSetting::CLoadSelectSetting(CDataManager& data, LoadCheckTable& checks, QWidget* parent)
    : QDialog(parent), m_data(data), m_checks(checks)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Load settings"));
    setFont(QFont(QStringLiteral("Arial"), 9));
    setFixedSize(dluX(180), dluY(233));
    auto* text = new QLabel(
        g_location == 1 ? QStringLiteral("Please check Base units, Receivers and Transmitters you want to load settings.")
                        : QStringLiteral("Please check Receivers and Transmitters you want to load settings."),
        this);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setGeometry(dluX(7), dluY(8), dluX(166), dluY(20));
    text->setStyleSheet(QStringLiteral("color: rgb(220,220,220); background: transparent;"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(kIdTree));
    m_tree->setHeaderHidden(true);
    m_tree->setGeometry(dluX(7), dluY(32), dluX(166), dluY(170));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setGeometry(dluX(29), dluY(212), dluX(50), dluY(14));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(dluX(100), dluY(212), dluX(50), dluY(14));
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // The tree toggles the box itself; the message runs after it has.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        const auto it = std::find(m_items.begin(), m_items.end(), item);
        if (it != m_items.end())
            platform::postMessage(handle(), TreeCheckStateChange(), 0, platform::LParam(it - m_items.begin() + 1));
    });
    // Comes last because it fills m_tree, which has to exist by then.
    OnInitDialog();
}

CLoadSelectSetting::~CLoadSelectSetting()
{
    closeHandle();
}

CLoadSelectSetting::Triple CLoadSelectSetting::addReceiver(QTreeWidgetItem* parent, std::uint32_t address)
{
    Triple t;
    ReceiverRecord* rx = m_data.Devices().FindReceiver(address);
    // An address without a record gives an empty triple and adds nothing to the tree.
    if (!rx)
        return t;
    // Boxes start from the stored selection for this address; without one, all three start ticked.
    const LoadSelection* sel = m_data.Devices().FindLoadSelection(address);
    const auto make = [&](QTreeWidgetItem* under, const QString& text, int check) {
        auto* item = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(m_tree);
        item->setText(0, text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, state(check));
        // Every item has to be entered here, or its later changes would not be found and posted.
        m_items.push_back(item);
        return item;
    };
    QString name = AnsiFieldToString(16, rx->receiverBlock.name);
    if (name.isEmpty())
        name = dotted(address);
    // Made before the transmitters, which hang under it.
    t.receiver = make(parent, name, sel ? sel->receiverSelected : 1);
    const ChannelRecord* ch1 = m_data.Devices().FindChannel(rx->channelIds[0]);
    const ChannelRecord* ch2 = m_data.Devices().FindChannel(rx->channelIds[1]);
    // A channel without a record still gets its row, so a receiver in the tree always has both
    // transmitters.
    t.ch1 = make(t.receiver, ch1 ? GetTransmitterLabel(*ch1) : QStringLiteral("NO DATA"), sel ? sel->ch1TransmitterSelected : 1);
    t.ch2 = make(t.receiver, ch2 ? GetTransmitterLabel(*ch2) : QStringLiteral("NO DATA"), sel ? sel->ch2TransmitterSelected : 1);
    return t;
}

void CLoadSelectSetting::OnInitDialog()
{
    // Setting text and check state emits itemChanged; blocked until this method returns, so that
    // building the tree posts no messages.
    const QSignalBlocker quiet(m_tree);
    m_receiverItems.fill({});
    m_baseUnitItems.fill({});
    m_fixedCount = 0;
    for (int i = 0; i < g_receiverCount; ++i) {
        const ReceiverRecord* rx = m_data.Devices().FindReceiver(g_receiverIps[i]);
        // Receivers housed in a base unit are left out here and appear under their unit instead.
        // The rest are packed without gaps, so the position in m_receiverItems can be lower than
        // i.
        if (!rx || rx->housedInBaseUnit || m_fixedCount >= int(m_receiverItems.size()))
            continue;
        m_receiverItems[std::size_t(m_fixedCount++)] = addReceiver(nullptr, g_receiverIps[i]);
    }
    // Unlike the receivers, base units keep their table index: one without a record leaves an
    // empty entry at j, which OnOK passes over.
    for (int j = 0; j < g_baseUnitCount && j < int(m_baseUnitItems.size()); ++j) {
        const BaseUnitRecord* zq = m_data.Devices().FindBaseUnit(g_baseUnitIps[j]);
        if (!zq)
            continue;
        QString name = AnsiFieldToString(16, zq->baseUnitBlock.name).trimmed();
        if (name.isEmpty())
            name = dotted(zq->address);
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(0, name);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, state(zq->loadSelected));
        m_items.push_back(item);
        BaseUnitItems& entry = m_baseUnitItems[std::size_t(j)];
        entry.baseUnit = item;
        // Address 0 is a slot without a receiver; its triple stays empty.
        for (int s = 0; s < 3; ++s)
            if (zq->slotAddresses[s] != 0)
                entry.slotItems[std::size_t(s)] = addReceiver(item, zq->slotAddresses[s]);
    }
    m_tree->collapseAll();
    setTimer(kTimerOkState, kTimerMs);
}

int CLoadSelectSetting::countChecked() const
{
    int n = 0;
    // Empty triples add 0 through checked(), so unused slots need no test of their own.
    const auto add = [&](const Triple& t) { n += checked(t.receiver) + checked(t.ch1) + checked(t.ch2); };
    for (int k = 0; k < m_fixedCount; ++k)
        add(m_receiverItems[std::size_t(k)]);
    for (const BaseUnitItems& b : m_baseUnitItems) {
        n += checked(b.baseUnit);
        for (const Triple& t : b.slotItems)
            add(t);
    }
    return n;
}

void CLoadSelectSetting::onTimer(int id)
{
    // The state is polled, so OK follows a tick at the next timer run rather than at once.
    if (id == kTimerOkState)
        m_ok->setEnabled(countChecked() >= 1);
}

platform::Result CLoadSelectSetting::onMessage(platform::Message& message)
{
    // The number is checked against the list before use, since a posted message is handled later
    // than it was sent.
    if (message.id == TreeCheckStateChange() && message.lParam > 0
        && std::size_t(message.lParam) <= m_items.size())
        OnTreeCheckStateChange(m_items[std::size_t(message.lParam) - 1]);
    return 0;
}

void CLoadSelectSetting::OnTreeCheckStateChange(QTreeWidgetItem* item)
{
    m_tree->clearSelection();
    m_tree->repaint();
    m_tree->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
}

void CLoadSelectSetting::OnOK()
{
    int k = 0;
    for (int i = 0; i < g_receiverCount; ++i) {
        const ReceiverRecord* rx = m_data.Devices().FindReceiver(g_receiverIps[i]);
        // Has to skip the same receivers as OnInitDialog, or k would pair ticks with the wrong
        // device. If the second of three receivers is housed, the third has i = 2 and k = 1, so
        // its ticks go to receivers[1] and byReceiverIndex[2].
        if (!rx || rx->housedInBaseUnit || k >= m_fixedCount)
            continue;
        const Triple& t = m_receiverItems[std::size_t(k)];
        const ReceiverLoadChecks c{checked(t.receiver), checked(t.ch1), checked(t.ch2)};
        m_checks.receivers[k] = c;
        if (i < LoadCheckTable::kReceivers)
            m_checks.byReceiverIndex[i] = c;
        // One byte for each tick, from the second byte up: receiver and second transmitter ticked,
        // first one not, gives 0x01000100.
        m_data.Devices().SetLoadSelection(g_receiverIps[i], std::uint32_t(c.receiver << 8 | c.ch1 << 16 | c.ch2 << 24));
        ++k;
    }
    for (int j = 0; j < g_baseUnitCount && j < LoadCheckTable::kBaseUnits; ++j) {
        BaseUnitRecord* zq = m_data.Devices().FindBaseUnit(g_baseUnitIps[j]);
        const BaseUnitItems& items = m_baseUnitItems[std::size_t(j)];
        // A unit without a record or a tree item leaves its table entry as it was.
        if (!zq || !items.baseUnit)
            continue;
        m_checks.baseUnits[j].baseUnit = checked(items.baseUnit);
        // Kept in the record as well, where OnInitDialog reads it the next time the dialog is
        // built.
        zq->loadSelected = checked(items.baseUnit);
        for (int s = 0; s < 3; ++s) {
            const Triple& t = items.slotItems[std::size_t(s)];
            if (!t.receiver)
                continue;
            const ReceiverLoadChecks c{checked(t.receiver), checked(t.ch1), checked(t.ch2)};
            m_checks.baseUnits[j].slotChecks[s] = c;
            const std::uint32_t address = zq->slotAddresses[s];
            m_data.Devices().SetLoadSelection(address, std::uint32_t(c.receiver << 8 | c.ch1 << 16 | c.ch2 << 24));
            // The first loop passed over housed receivers, so their ticks are entered under their
            // table index here. LoadProgress counts receivers and transmitters from
            // byReceiverIndex and would otherwise miss them.
            for (int m = 0; m < g_receiverCount && m < LoadCheckTable::kReceivers; ++m)
                if (g_receiverIps[m] == address)
                    m_checks.byReceiverIndex[m] = c;
        }
    }
    done(QDialog::Accepted);
}

void CLoadSelectSetting::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
}
