/*
 * Shows and edits the settings of one base unit, using the record found by m_address as the only
 * store. SetAddress comes first, then Create, which builds the controls, fills them and sets their
 * enabled state. User changes go through m_requester with a writer for the record, while the name
 * has its own path through a commit timer. When online, a one-shot timer repeats refresh, which
 * brings the controls back in line with the record and restarts the timer.
 */
#include "devconfig/ZQConfigForm.h"

#include "controls/Skin.h"
#include "devconfig/PaneControls.h"
#include "devices/DeviceFrame.h"
#include "link/CommandTable.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/DataManager.h"
#include "model/DeviceCodes.h"
#include "model/DeviceRecords.h"
#include "model/FirmwareGates.h"
#include "model/ModelTables.h"
#include "platform/AnsiText.h"

#include <QCheckBox>
#include <QPainter>

namespace {
// The seven setting combos: id, place, items, command, offline change code.
struct ComboEntry {
    int id, x, y, width;
    QStringList items;
    std::uint8_t command;
    int change;
};
// The row number is the combo number used by field, shown and onCombo. The item's position is the
// value stored, so "9V" is 1 in antDcOutput, and reordering items would change what is sent. Both
// attenuators share command 17 and differ only in their change code.
const ComboEntry kCombos[7] = {
    {1904, 170, 150, 130, {"0dB", "5dB", "10dB"}, 17, 5},
    {1905, 170, 180, 130, {"0dB", "5dB", "10dB"}, 17, 6},
    {1906, 150, 210, 150, {"OFF", "9V", "12V"}, 18, 7},
    {1908, 150, 270, 150, {"MIC", "LINE"}, 19, 8},
    {1907, 150, 300, 150, {"-36dBFS LINER", "-20dBFS LIMITER", "-20dBFS ST LIMIT"}, 20, 9},
    {1909, 150, 330, 150, {"AUTO", "INTERNAL", "EXTERNAL"}, 21, 10},
    {1910, 150, 360, 150, {"MIX", "SOLO"}, 22, 11},
};
struct CheckEntry {
    int id, y, width;
    const char* text;
};
// The row number is the index into alertFunctions; the ids skip 1916 and can't stand in for it.
const CheckEntry kChecks[8] = {
    {1911, 422, 62, "RF low"},   {1912, 452, 65, "RF over"},
    {1913, 482, 62, "QL low"},   {1914, 512, 68, "AF Peak"},
    {1915, 542, 160, "Transmitter Battery low"}, {1917, 572, 134, "Encryption unmatch"},
    {1918, 602, 164, "External word sync unlock"}, {1919, 632, 148, "Codec mode unmatch"},
};
constexpr std::uint8_t kCmdName = 23, kCmdAlerts = 24, kCmdQl = 26;
constexpr std::uint8_t kNoQl = 255;

// Returns a reference so that one mapping serves both reading and writing. Combo 6, like any
// number not listed, ends in the default case.
std::uint8_t& field(BaseUnitBlock& b, int combo)
{
    switch (combo) {
    case 0: return b.antAttA;
    case 1: return b.antAttB;
    case 2: return b.antDcOutput;
    case 3: return b.analogOutLevel;
    case 4: return b.aesEbuLevel;
    case 5: return b.syncSource;
    default: return b.phonesOutput;
    }
}
// Gives the list index for a stored byte. For combo 5 only the low half counts: 0x21 shows item 1.
// The const_cast is there to reuse field; nothing is written through it.
int shown(const BaseUnitBlock& b, int combo)
{
    const int v = field(const_cast<BaseUnitBlock&>(b), combo);
    return combo == 5 ? (v & 0x0F) : v;
}
} // namespace

CZQConfigForm::CZQConfigForm(const PropertyWindowContext& context, QWidget* parent, platform::Handle window)
    : QWidget(parent), m_context(context), m_window(window), m_requester(*this, *context.frame)
{
    setObjectName(QStringLiteral("260"));
}

CZQConfigForm::~CZQConfigForm() { closeHandle(); }

// A receiver of this model may be named by its slot address, which is replaced here by the address
// of the unit holding that slot. If no unit lists it, the address stays as given. All later
// lookups rely on the result.
void CZQConfigForm::SetAddress(std::uint32_t address)
{
    m_address = address;
    CDataManager* data = m_context.frame->GetDataManager();
    if (data->Devices().GetDeviceType(address) == kModelDezH07CK) {
        for (const auto& unit : data->Devices().BaseUnits())
            for (std::uint32_t slot : unit->slotAddresses)
                if (slot == address)
                    m_address = unit->address;
    }
}

// Looked up afresh on each call instead of being cached, so callers have to test for null.
BaseUnitRecord* CZQConfigForm::record() const
{
    return m_context.frame->GetDataManager()->Devices().FindBaseUnit(m_address);
}

// Without a socket the device still carries its address and kind, with kNoHandle as the handle.
PaneDevice CZQConfigForm::device() const
{
    CMMSocket* socket = m_context.frame->GetSocketManager()->FindZqSocket(m_address);
    return {socket ? socket->handle() : platform::kNoHandle, m_address, kKindBaseUnit};
}

// Always false offline, so an offline page isn't locked for want of a connection.
bool CZQConfigForm::disconnected() const
{
    return m_context.frame->IsOnline() && m_context.frame->IsZqDisconnected(m_address);
}

QString CZQConfigForm::GetTitleText() const
{
    const BaseUnitRecord* r = record();
    if (!r)
        return {};
    const QString name = platform::ansiFieldToString(r->baseUnitBlock.name);
    // An empty stored name shows the address placeholder, while a missing record gives an empty
    // title.
    return name.isEmpty() ? AddressPlaceholder(m_address) : name;
}

void CZQConfigForm::Create(int locked)
{
    m_type = new PaneCombo(this, 1902, {150, 32, 150, 23});
    m_name = new PaneNameEdit(this, 1903, {150, 92, 150, 23});
    m_name->placeholder = [this] { return AddressPlaceholder(m_address); };
    // Enter only starts a short timer; commitName then runs from onTimer and not inside the edit's
    // own callback.
    m_name->onEnter = [this] { setOneShotTimer(kPaneCommitTimer, 1); };
    m_name->afterKey = [this] { m_combos[0]->setFocus(); };
    for (int i = 0; i < 7; ++i) {
        const ComboEntry& s = kCombos[i];
        m_combos[i] = new PaneCombo(this, s.id, {s.x, s.y, s.width, 23});
        m_combos[i]->setItems(s.items, {});
        connect(m_combos[i], &QComboBox::activated, this, [this, i](int index) { onCombo(index, i); });
    }
    for (int i = 0; i < 8; ++i) {
        m_checks[i] = static_cast<QCheckBox*>(makeCheck(this, kChecks[i].id, QString::fromLatin1(kChecks[i].text), 5,
                                                        kChecks[i].y, kChecks[i].width));
        connect(m_checks[i], &QCheckBox::clicked, this, [this, i] { onCheck(i); });
    }
    m_ql = new PaneCombo(this, 2046, {150, 662, 150, 23});
    connect(m_ql, &QComboBox::activated, this, &CZQConfigForm::onQl);
    // fill has to come before SetLockState, which decides on the QL combo by the number of items
    // fill gave it.
    fill();
    SetLockState(locked);
    if (m_context.frame->IsOnline())
        setOneShotTimer(kPaneRefreshTimer, kPaneRefreshMs);
}

void CZQConfigForm::fill()
{
    BaseUnitRecord* r = record();
    if (!r)
        return;
    QStringList types;
    // Only the unit's own model is listed, so the combo has nothing selected when the table has no
    // available entry for it.
    for (const ModelTableEntry& m : g_baseUnitModels)
        if (m.available && m.modelCode == r->modelCode)
            types << m.modelName;
    m_type->setItems(types, {});
    m_type->setCurrentIndex(types.isEmpty() ? -1 : 0);
    m_name->setText(GetTitleText());
    // Sets the baseline for later edits to the text now on show, placeholder included.
    m_name->committed = m_name->text();
    for (int i = 0; i < 7; ++i)
        m_combos[i]->setCurrentIndex(shown(r->baseUnitBlock, i));
    for (int i = 0; i < 8; ++i)
        m_checks[i]->setChecked(r->baseUnitBlock.alertFunctions[i] != 0);
    const bool offline = !m_context.frame->IsOnline();
    const bool loading = m_context.frame->GetDataManager()->host().loadingSettings();
    // Offline, outside the loading of settings, the QL list is shown whatever the version.
    // Otherwise the version decides: a unit at 1.06 gets no list, and its record is overwritten
    // with kNoQl, so filling the page can change the record.
    if ((offline && !loading) || ParseBaseUnitVersion(r) >= 1.07) {
        showQl(m_ql, r->baseUnitBlock.qlAlertSensitivity);
    } else {
        showNoQl(m_ql);
        r->baseUnitBlock.qlAlertSensitivity = kNoQl;
    }
}

void CZQConfigForm::SetLockState(int locked)
{
    m_locked = locked;
    BaseUnitRecord* r = record();
    if (!r)
        return;
    const bool online = m_context.frame->IsOnline();
    // The type can be changed offline only; the other controls need an unlocked page and, when
    // online, a connected unit.
    const bool all = !locked && !(online && disconnected());
    m_type->setEnabled(all && !online);
    m_name->setEnabled(all);
    for (PaneCombo* c : m_combos)
        c->setEnabled(all);
    for (QCheckBox* c : m_checks)
        c->setEnabled(all);
    // Three items mean that the real QL list is loaded; refresh and onQl use the same test.
    const bool qlListed = m_ql->count() == 3;
    m_ql->setEnabled(all && qlListed
                     && (!online || IsBaseUnitVersionSupported(r, m_context.frame->GetDataManager()->host())));
}

void CZQConfigForm::onCombo(int index, int combo)
{
    BaseUnitRecord* r = record();
    // Picking the item already shown sends nothing. For the sync source the comparison covers the
    // low half only.
    if (!r || index < 0 || index == shown(r->baseUnitBlock, combo))
        return;
    const ComboEntry& s = kCombos[combo];
    // For sync source, a stored 0x21 with item 2 picked becomes 0x20 | 0x02 = 0x22.
    m_requester.Change(device(), 0, s.command, m_window, s.change, [&] {
        std::uint8_t& f = field(r->baseUnitBlock, combo);
        // The sync byte's upper half is the unit's own report.
        f = combo == 5 ? std::uint8_t((f & 0xF0) | (index & 0x0F)) : std::uint8_t(index);
    });
}

void CZQConfigForm::onCheck(int flag)
{
    BaseUnitRecord* r = record();
    if (!r)
        return;
    const std::uint8_t v = m_checks[flag]->isChecked() ? 1 : 0;
    // All eight flags share one command and one change code; the writer alters just the clicked
    // one.
    m_requester.Change(device(), 0, kCmdAlerts, m_window, change::kBaseUnitAlerts,
                       [&] { r->baseUnitBlock.alertFunctions[flag] = v; });
}

void CZQConfigForm::onQl(int index)
{
    BaseUnitRecord* r = record();
    if (!r || index < 0 || m_ql->count() != 3)
        return;
    // The list runs opposite to the stored value: items 0, 1, 2 stand for 2, 1, 0. The count test
    // above keeps this from being applied to any other list.
    const std::uint8_t v = std::uint8_t(2 - index);
    if (v == r->baseUnitBlock.qlAlertSensitivity)
        return;
    m_requester.Change(device(), 0, kCmdQl, m_window, change::kBaseUnitQl,
                       [&] { r->baseUnitBlock.qlAlertSensitivity = v; });
}

void CZQConfigForm::commitName()
{
    m_name->update();
    const QString text = m_name->committedName();
    if (BaseUnitRecord* r = record()) {
        {
            // The lock covers the write to the name field and the stop of the refresh timer; the
            // inner scope releases it before Send is called.
            std::lock_guard lock(m_requester.lock());
            stopTimer(kPaneRefreshTimer);
            platform::stringToAnsiField(text, r->baseUnitBlock.name);
        }
        // Send gets -1 in place of a change code; the offline notice for the name is sent
        // separately at the end of this method.
        m_requester.Send(device(), 0, kCmdName, m_window, -1);
        // Read back from the record, so the baseline is what the field holds and not what was
        // typed.
        m_name->committed = platform::ansiFieldToString(r->baseUnitBlock.name);
    }
    // Text with a '<' is not used as the title; GetTitleText then supplies the stored name or the
    // placeholder.
    if (titleChanged)
        titleChanged(m_name->text().contains(QLatin1Char('<')) ? GetTitleText() : m_name->committed);
    if (!m_context.frame->IsOnline())
        platform::sendMessage(m_window, WM_OFFLINE_SETTING_CHANGED, 0, change::kBaseUnitName);
}

void CZQConfigForm::refresh()
{
    BaseUnitRecord* r = record();
    if (!r)
        return;
    // Returns before the timer is restarted, so this call schedules no further refresh.
    if (disconnected()) {
        SetLockState(m_locked);
        return;
    }
    const QString name = GetTitleText();
    if (m_name->follow(name) && titleChanged)
        titleChanged(name);
    for (int i = 0; i < 7; ++i)
        m_combos[i]->follow(shown(r->baseUnitBlock, i));
    for (int i = 0; i < 8; ++i)
        m_checks[i]->setChecked(r->baseUnitBlock.alertFunctions[i] != 0);
    // An open list is left alone so that the choice doesn't move under the user. The items are
    // loaded here if fill had put in the version without QL.
    if (IsBaseUnitVersionSupported(r, m_context.frame->GetDataManager()->host()) && !m_ql->droppedDown()) {
        if (m_ql->count() != 3)
            setQlItems(m_ql);
        m_ql->setCurrentIndex(qlIndex(r->baseUnitBlock.qlAlertSensitivity));
    }
    // Runs after the QL items are settled, because it counts them.
    SetLockState(m_locked);
    // Restarted only at the end, so the interval begins once this pass is done.
    setOneShotTimer(kPaneRefreshTimer, kPaneRefreshMs);
}

void CZQConfigForm::onTimer(int id)
{
    if (id == kPaneCommitTimer) {
        stopTimer(kPaneCommitTimer);
        commitName();
    } else if (id == kPaneRefreshTimer) {
        stopTimer(kPaneRefreshTimer);
        // The frame may have gone offline since the timer was set; refresh is then skipped and the
        // cycle ends.
        if (m_context.frame->IsOnline())
            refresh();
    }
}

platform::Result CZQConfigForm::onMessage(platform::Message& message)
{
    // A device reply is used up here for the requester; other messages go on to the base class.
    if (message.id == linkmsg::WM_DEVICE_REPLY) {
        m_requester.OnReply();
        return 0;
    }
    return MessageTarget::onMessage(message);
}

void CZQConfigForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(37, 37, 37));
    p.setPen(QColor(215, 215, 215));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    const std::pair<int, const char*> titles[] = {{5, "ZQ Configuration"}, {62, "Network setting"},
                                                  {122, "RF settings"},    {242, "Audio settings"},
                                                  {392, "Alert function settings"}, {662, "QL Alert SENS"}};
    // The tables hold the top of each row, but drawText takes the baseline, hence the 12: the
    // "Network setting" row at 62 is drawn at 74.
    for (const auto& [y, t] : titles)
        p.drawText(5, y + 12, QString::fromLatin1(t));
    font.setBold(false);
    p.setFont(font);
    const std::pair<int, const char*> labels[] = {{32, "Base Unit Type"}, {92, "ZQ Name"},
                                                  {152, "ZQ ANT ATT"},    {212, "ANT DC Output"},
                                                  {272, "Analog OUT level"}, {302, "AES/EBU LVL@MIC"},
                                                  {332, "Sync Source"},   {362, "Phones Output"}};
    for (const auto& [y, t] : labels)
        p.drawText(20, y + 12, QString::fromLatin1(t));
    // The two images sit in the 20 pixels left free by the attenuator combos, which start at x 170
    // instead of 150, and tell the two apart under their single label.
    p.drawImage(150, 154, skin::load(QStringLiteral("skin//Property//a.png")));
    p.drawImage(150, 184, skin::load(QStringLiteral("skin//Property//b.png")));
}
