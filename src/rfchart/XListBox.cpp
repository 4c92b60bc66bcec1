#include "rfchart/XListBox.h"

#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/ModalSeam.h"
#include "rfchart/XListBoxDelegate.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

enum Role : int {
    ItemValueRole = Qt::UserRole + 1,
    ChannelRole,
    HeightRole,
};

constexpr int kMinimumExtent = 100;
constexpr int kTooWideLimit = 164;

// The framework's own box: the program's name as caption, OK only.
void showPlainMessage(QWidget* parent, const QString& text)
{
    const QString caption = QStringLiteral("Dezodazizevedar");
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    const int result = platform::ModalSeam::exec(box);
    platform::ModalSeam::record({text, caption, 0, result});
}

} // namespace

CXListBox::CXListBox(const CDataManager& manager, QWidget* parent, const platform::WallClock& clock)
    : QListWidget(parent)
    , m_manager(manager)
{
    m_slotOfRow.fill(kNoSlot);
    for (CSRData& d : m_data)
        d.setClock(clock);
    setObjectName(QStringLiteral("1569"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
    setMouseTracking(false);
    setItemDelegate(new XListBoxDelegate(*this));
    UpdateHorizontalExtent();
}

CXListBox::~CXListBox()
{
    ClearAllAlerts();
}

QString CXListBox::EscapeAmpersands(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString CXListBox::ReplaceAngleBrackets(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('<'), QLatin1Char('\'')).replace(QLatin1Char('>'), QLatin1Char('\''));
}

QString CXListBox::ShownText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i; // "&&" shows one "&"; "&x" shows "x"
        else if (text[i] == QLatin1Char('&'))
            continue;
        out += text[i];
    }
    return out;
}

// --- Rows ---

void CXListBox::insertRow(int row, const QString& text, std::uintptr_t value, ChannelRecord* channel)
{
    auto* item = new QListWidgetItem(EscapeAmpersands(text));
    item->setData(ItemValueRole, QVariant::fromValue<quintptr>(value));
    item->setData(ChannelRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(channel)));
    item->setData(HeightRole, kDefaultRowHeight);
    insertItem(row, item);
}

void CXListBox::removeRow(int row)
{
    if (QListWidgetItem* item = this->item(row)) {
        item->setData(ItemValueRole, QVariant::fromValue<quintptr>(0));
        delete takeItem(row);
    }
}

int CXListBox::takeFreeSlot()
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (!m_slotUsed[std::size_t(slot)])
            return slot;
    return kNoSlot;
}

bool CXListBox::HasFreeSlot() const
{
    for (std::uint8_t used : m_slotUsed)
        if (!used)
            return true;
    return false;
}

void CXListBox::AddChannelRow(int row, const QString& text, std::int32_t address, ChannelRecord* channel,
                              const QString& fileNameText, int slot)
{
    if (!validRow(row))
        return;
    if (slot != kNoSlot)
        removeRow(row);
    insertRow(row, text, reinterpret_cast<std::uintptr_t>(channel), channel);
    m_fileNames[std::size_t(row)] = ReplaceAngleBrackets(fileNameText);
    const int taken = validSlot(slot) ? slot : takeFreeSlot();
    if (validSlot(taken)) {
        m_slotOfRow[std::size_t(row)] = taken;
        m_slotUsed[std::size_t(taken)] = 1;
        m_rowNames[std::size_t(row)] = ReplaceAngleBrackets(fileNameText);
        m_data[std::size_t(taken)].SetDevice(address, m_manager);
    } else {
        m_slotOfRow[std::size_t(row)] = kNoSlot;
    }
    UpdateHorizontalExtent();
}

void CXListBox::AddFileRow(const QString& path, std::uintptr_t value, const QString& text, int row)
{
    if (!validRow(row))
        return;
    insertRow(row, text, value, nullptr);
    m_fileNames[std::size_t(row)] = ReplaceAngleBrackets(path);
    m_rowNames[std::size_t(row)] = ReplaceAngleBrackets(text);
    const int slot = takeFreeSlot();
    if (validSlot(slot)) {
        m_slotOfRow[std::size_t(row)] = slot;
        m_slotUsed[std::size_t(slot)] = 1;
    } else {
        m_slotOfRow[std::size_t(row)] = kNoSlot;
        showPlainMessage(this, QStringLiteral("File open count over!"));
    }
    UpdateHorizontalExtent();
}

void CXListBox::SetFileRow(const QString& path, std::uintptr_t value, const QString& text, int row)
{
    if (!validRow(row) || row >= count())
        return;
    removeRow(row);
    insertRow(row, text, value, nullptr);
    m_fileNames[std::size_t(row)] = ReplaceAngleBrackets(path);
    m_rowNames[std::size_t(row)] = ReplaceAngleBrackets(text);
    UpdateHorizontalExtent();
}

void CXListBox::ReplaceRowTexts(const QString& text, std::int32_t address, ChannelRecord* channel,
                                const QString& fileNameText, int row)
{
    if (!validRow(row) || row >= count() || !m_manager.FindReceiver(std::uint32_t(address)))
        return;
    removeRow(row);
    insertRow(row, text, reinterpret_cast<std::uintptr_t>(channel), channel);
    m_fileNames[std::size_t(row)] = ReplaceAngleBrackets(fileNameText);
    m_rowNames[std::size_t(row)] = ReplaceAngleBrackets(fileNameText);
    UpdateHorizontalExtent();
}

void CXListBox::DeleteRow(int row)
{
    if (!validRow(row) || row >= count())
        return;
    removeRow(row);
    ReleaseRowSlot(row);
    for (int r = row; r + 1 < kSlots; ++r) {
        m_slotOfRow[std::size_t(r)] = m_slotOfRow[std::size_t(r + 1)];
        m_fileNames[std::size_t(r)] = m_fileNames[std::size_t(r + 1)];
        m_rowNames[std::size_t(r)] = m_rowNames[std::size_t(r + 1)];
    }
    m_slotOfRow[kSlots - 1] = kNoSlot;
    m_fileNames[kSlots - 1].clear();
    m_rowNames[kSlots - 1].clear();
    UpdateHorizontalExtent();
}

void CXListBox::ReleaseRowSlot(int row)
{
    if (!validRow(row))
        return;
    const int slot = m_slotOfRow[std::size_t(row)];
    if (validSlot(slot)) {
        m_slotUsed[std::size_t(slot)] = 0;
        m_data[std::size_t(slot)].setRowState(SrRowEmpty);
    }
    m_slotOfRow[std::size_t(row)] = kNoSlot;
    m_fileNames[std::size_t(row)].clear();
    m_rowNames[std::size_t(row)].clear();
}

void CXListBox::ClearAllRows()
{
    for (int row = 0; row < count() && row < kSlots; ++row) {
        if (GetRowItem(row) == 0)
            continue;
        if (validSlot(slotOf(row)))
            m_data[std::size_t(slotOf(row))].Clear();
        m_fileNames[std::size_t(row)].clear();
    }
    for (int row = 0; row < kSlots; ++row)
        ReleaseRowSlot(row);
    clear();
    UpdateHorizontalExtent();
}

int CXListBox::CountRows() const
{
    int n = 0;
    for (int row = 0; row < count() && n < kSlots; ++row)
        if (GetRowItem(row) != 0)
            ++n;
    return n;
}

bool CXListBox::HasRows() const
{
    for (int row = 0; row < count(); ++row)
        if (GetRowItem(row) != 0)
            return true;
    return false;
}

// Every status of every channel asks: the row found last time is tried first.
int CXListBox::FindRowByChannel(const ChannelRecord* channel) const
{
    if (!channel)
        return -1;
    const auto value = reinterpret_cast<std::uintptr_t>(channel);
    if (const auto hint = m_rowHints.find(channel); hint != m_rowHints.end()) {
        if (hint->second < count() && GetRowItem(hint->second) == value)
            return hint->second;
        m_rowHints.erase(hint);
    }
    for (int row = 0; row < count(); ++row)
        if (GetRowItem(row) == value) {
            m_rowHints[channel] = row;
            return row;
        }
    return -1;
}

std::uintptr_t CXListBox::GetRowItem(int row) const
{
    const QListWidgetItem* item = this->item(row);
    if (!item)
        return 0;
    const std::uintptr_t value = item->data(ItemValueRole).value<quintptr>();
    return value == kErrorValue ? 0 : value;
}

ChannelRecord* CXListBox::GetRowChannel(int row) const
{
    const QListWidgetItem* item = this->item(row);
    return item ? reinterpret_cast<ChannelRecord*>(item->data(ChannelRole).value<quintptr>()) : nullptr;
}

QString CXListBox::GetRowFileName(int row) const { return validRow(row) ? m_fileNames[std::size_t(row)] : QString(); }
QString CXListBox::GetRowName(int row) const { return validRow(row) ? m_rowNames[std::size_t(row)] : QString(); }
int CXListBox::GetRowSlot(int row) const { return slotOf(row); }

int CXListBox::GetRowState(int row) const
{
    const int slot = slotOf(row);
    return validSlot(slot) ? int(m_data[std::size_t(slot)].rowState()) : int(SrRowEmpty);
}

void CXListBox::SetRowState(int row, int state)
{
    const int slot = slotOf(row);
    if (validSlot(slot))
        m_data[std::size_t(slot)].setRowState(std::uint8_t(state));
}

QString CXListBox::GetRowText(int row) const
{
    const QListWidgetItem* item = this->item(row);
    return item ? item->text() : QString();
}

QString CXListBox::GetDisplayedText(int row) const
{
    return ShownText(GetRowText(row));
}

void CXListBox::SetItemHeight(int row, int height)
{
    if (QListWidgetItem* item = this->item(row)) {
        item->setData(HeightRole, height);
        scheduleDelayedItemsLayout();
    }
}

int CXListBox::GetItemHeight(int row) const
{
    const QListWidgetItem* item = this->item(row);
    return item ? item->data(HeightRole).toInt() : kDefaultRowHeight;
}

// --- Recording ---

void CXListBox::AddRowRawEvent(int row)
{
    const int slot = slotOf(row);
    ChannelRecord* channel = GetRowChannel(row);
    if (GetRowItem(row) != 0 && channel && validSlot(slot) && m_data[std::size_t(slot)].rowState() == SrRowCapturing)
        m_data[std::size_t(slot)].AddRawEvent(*channel);
}

bool CXListBox::TickRow(int slot)
{
    if (!validSlot(slot))
        return true;
    CSRData& d = m_data[std::size_t(slot)];
    const bool result = d.Tick();
    d.ResetCurrent();
    return result;
}

void CXListBox::ClearSlotSamples(int slot)
{
    if (validSlot(slot))
        m_data[std::size_t(slot)].Clear();
}

// --- Marks and alerts ---

void CXListBox::AddSlotMark(int slot, const SrMark& mark)
{
    if (validSlot(slot))
        m_marks[std::size_t(slot)].AddMark(mark);
}

void CXListBox::ReinsertSlotMark(int slot, int mode, const SrMark& newMark, const SrMark& oldMark)
{
    if (validSlot(slot))
        m_marks[std::size_t(slot)].ReinsertMark(mode, newMark, oldMark);
}

SrMark CXListBox::FindSlotLastMarkInRange(int slot, const SystemTime& t1, const SystemTime& t2) const
{
    return validSlot(slot) ? m_marks[std::size_t(slot)].FindLastMarkInRange(t1, t2) : SrMark{};
}

SrMark CXListBox::FindSlotFirstMarkInRange(int slot, const SystemTime& t1, const SystemTime& t2) const
{
    return validSlot(slot) ? m_marks[std::size_t(slot)].FindFirstMarkInRange(t1, t2) : SrMark{};
}

SrMark CXListBox::FindSlotNextMarkInRange(int slot, int number, int kind, const SystemTime& t1,
                                          const SystemTime& t2) const
{
    return validSlot(slot) ? m_marks[std::size_t(slot)].FindNextMarkInRange(number, kind, t1, t2) : SrMark{};
}

void CXListBox::ClearSlotMarks(int slot)
{
    if (validSlot(slot))
        m_marks[std::size_t(slot)].ClearMarks();
}

void CXListBox::AddSlotAlert(int slot, const SrAlertRecord& alert)
{
    if (validSlot(slot))
        m_alerts[std::size_t(slot)].AddAlert(alert);
}

void CXListBox::ClearSlotAlerts(int slot)
{
    if (validSlot(slot))
        m_alerts[std::size_t(slot)].ClearAlerts();
}

void CXListBox::ClearAllAlerts()
{
    for (CSRAlert& a : m_alerts)
        a.ClearAlerts();
}

// --- Drawing ---

void CXListBox::UpdateHorizontalExtent()
{
    const QFontMetrics metrics(font());
    int width = kMinimumExtent;
    for (int row = 0; row < count(); ++row) {
        QString text = GetRowText(row);
        const qsizetype feed = text.indexOf(QLatin1Char('\n'));
        if (feed > 0) {
            const QString first = text.left(feed), second = text.mid(feed + 1);
            text = first.size() > second.size() ? first : second;
        }
        width = std::max(width, metrics.horizontalAdvance(text) + 3);
    }
    if (m_showNumbers) {
        m_horizontalExtent = width + m_numberColumnWidth;
        m_textTooWide = width > kTooWideLimit;
    } else {
        m_horizontalExtent = width;
        m_textTooWide = width >= kTooWideLimit + 1 - m_numberColumnWidth;
    }
    scheduleDelayedItemsLayout();
}

void CXListBox::setShowNumbers(bool show)
{
    m_showNumbers = show;
    UpdateHorizontalExtent();
    viewport()->update();
}

void CXListBox::setNumberByRow(bool byRow)
{
    m_numberByRow = byRow;
    viewport()->update();
}

void CXListBox::setFixedNumber(int number)
{
    m_fixedNumber = number;
    viewport()->update();
}

void CXListBox::setTextColour(const QColor& colour)
{
    m_textColour = colour;
    viewport()->update();
}

int CXListBox::RowNumber(int row) const
{
    return (m_numberByRow ? row : m_fixedNumber) + 1;
}

void CXListBox::keyPressEvent(QKeyEvent* event)
{
    // Escape would close the pane or dialog the list sits in.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CXListBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}
