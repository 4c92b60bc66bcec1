/*
 * Fills a chart's list widget with channel or file rows and binds them to the store slots that
 * hold recorded data. The items carry a value, a channel pointer and a height, while slot, file
 * name and row name sit in arrays indexed by row number. Only that number links the two sides, so
 * removing a row has to move both, as DeleteRow does. State and recording are reached from the row
 * through its slot. Methods that add, replace or delete rows end in UpdateHorizontalExtent, whose
 * result the delegate hands to the view as the row width.
 */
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
    , m_slots(clock)
    , m_channelRows(*model(), ItemValueRole, kErrorValue)
    , m_textChanges(*model(), Qt::DisplayRole)
    , m_rowCount(*model(), ItemValueRole)
{
    // The array has no initial values of its own; without this, unfilled rows would point at
    // arbitrary slots.
    m_slotOfRow.fill(kNoSlot);
    setObjectName(QStringLiteral("1569"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
    setMouseTracking(false);
    // The delegate becomes a child of the list, which deletes it; setItemDelegate takes no
    // ownership.
    m_delegate = new XListBoxDelegate(*this);
    setItemDelegate(m_delegate);
    // Reads the delegate's number settings, so it has to follow the delegate's creation.
    UpdateHorizontalExtent();
}

CXListBox::~CXListBox() = default;

QString CXListBox::EscapeAmpersands(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// "<a>" becomes "'a'". It is applied to the stored file and row names, not to the text in the
// list.
QString CXListBox::ReplaceAngleBrackets(const QString& text)
{
    QString out = text;
    return out.replace(QLatin1Char('<'), QLatin1Char('\'')).replace(QLatin1Char('>'), QLatin1Char('\''));
}

// Undoes EscapeAmpersands: in "A&&B" the first "&" is skipped and the second copied, giving "A&B".
// An "&" at the very end has nothing after it and is dropped.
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
    // The roles are set before the item joins the model, so the model's listeners meet a complete
    // row in one insertion.
    item->setData(ItemValueRole, QVariant::fromValue<quintptr>(value));
    item->setData(ChannelRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(channel)));
    item->setData(HeightRole, kDefaultRowHeight);
    // Qt puts a row past the end at the end, while callers write their arrays at `row`; it must
    // therefore not exceed count().
    insertItem(row, item);
}

// Touches the item only: slot and names stay in the arrays, which lets SetFileRow swap a row's
// content without losing its data. takeItem hands over ownership, hence the delete.
void CXListBox::removeRow(int row)
{
    if (QListWidgetItem* item = this->item(row)) {
        item->setData(ItemValueRole, QVariant::fromValue<quintptr>(0));
        delete takeItem(row);
    }
}


// With a slot given, the row is being rebuilt: the old item goes and the new one is bound to that
// slot. With kNoSlot a new row is inserted and looks for a free slot.
void CXListBox::AddChannelRow(int row, const QString& text, std::int32_t address, ChannelRecord* channel,
                              const QString& fileNameText, int slot)
{
    if (!validRow(row))
        return;
    if (slot != kNoSlot)
        removeRow(row);
    insertRow(row, text, reinterpret_cast<std::uintptr_t>(channel), channel);
    m_fileNames[std::size_t(row)] = ReplaceAngleBrackets(fileNameText);
    const int taken = SrSlotStore::valid(slot) ? slot : m_slots.FreeSlot();
    if (SrSlotStore::valid(taken)) {
        m_slotOfRow[std::size_t(row)] = taken;
        m_slots.Hold(taken);
        m_rowNames[std::size_t(row)] = ReplaceAngleBrackets(fileNameText);
        m_slots.Data(taken).SetDevice(address, m_manager);
    } else {
        // Without a free slot the row still shows, but it has no state and records nothing.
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
    const int slot = m_slots.FreeSlot();
    if (SrSlotStore::valid(slot)) {
        m_slotOfRow[std::size_t(row)] = slot;
        m_slots.Hold(slot);
    } else {
        // Set before the message, because a modal box runs its own event loop and the list may be
        // asked about this row meanwhile.
        m_slotOfRow[std::size_t(row)] = kNoSlot;
        showPlainMessage(this, QStringLiteral("File open count over!"));
    }
    UpdateHorizontalExtent();
}

// Replaces an existing row in place and keeps its slot binding, so recorded data stays with the
// row.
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

// The address serves only as a check: when no such receiver is known, the row stays as it was. The
// slot and its device are not changed.
void CXListBox::ReplaceRowTexts(const QString& text, std::int32_t address, ChannelRecord* channel,
                                const QString& fileNameText, int row)
{
    if (!validRow(row) || row >= count() || !m_manager.Devices().FindReceiver(std::uint32_t(address)))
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
    // Must come before the shift below, which overwrites this row's table entry; the slot number
    // would be lost and the slot never released.
    ReleaseRowSlot(row);
    // Deleting row 1 of the slots 4, 7, 2 releases 7 and leaves 4, 2: the data stays in its slot
    // and only the binding moves up.
    for (int r = row; r + 1 < kSlots; ++r) {
        m_slotOfRow[std::size_t(r)] = m_slotOfRow[std::size_t(r + 1)];
        m_fileNames[std::size_t(r)] = m_fileNames[std::size_t(r + 1)];
        m_rowNames[std::size_t(r)] = m_rowNames[std::size_t(r + 1)];
    }
    // The last entry has no successor to copy; left alone, it would share a slot with the row
    // above it.
    m_slotOfRow[kSlots - 1] = kNoSlot;
    m_fileNames[kSlots - 1].clear();
    m_rowNames[kSlots - 1].clear();
    UpdateHorizontalExtent();
}

// Leaves the item in the list. An unbound row passes kNoSlot on to Release, as ClearAllRows does
// for unused rows.
void CXListBox::ReleaseRowSlot(int row)
{
    if (!validRow(row))
        return;
    m_slots.Release(m_slotOfRow[std::size_t(row)]);
    m_slotOfRow[std::size_t(row)] = kNoSlot;
    m_fileNames[std::size_t(row)].clear();
    m_rowNames[std::size_t(row)].clear();
}

// Samples are cleared first, while the table still tells which slot belongs to which row. Rows
// whose item value reads 0 keep their samples but lose their slot as well.
void CXListBox::ClearAllRows()
{
    for (int row = 0; row < count() && row < kSlots; ++row) {
        if (GetRowItem(row) == 0)
            continue;
        m_slots.ClearSamples(slotOf(row));
        m_fileNames[std::size_t(row)].clear();
    }
    for (int row = 0; row < kSlots; ++row)
        ReleaseRowSlot(row);
    clear();
    UpdateHorizontalExtent();
}

// Rows whose value reads 0 are left out, so the result can be lower than count(); it stops at
// kSlots.
int CXListBox::CountRows() const
{
    return m_rowCount.get([this] {
        int n = 0;
        for (int row = 0; row < count() && n < kSlots; ++row)
            if (GetRowItem(row) != 0)
                ++n;
        return n;
    });
}

int CXListBox::FindRowByChannel(const ChannelRecord* channel) const { return m_channelRows.Find(channel); }

// A missing row and a stored kErrorValue both read as 0, so callers need only one test.
std::uintptr_t CXListBox::GetRowItem(int row) const
{
    const QListWidgetItem* item = this->item(row);
    if (!item)
        return 0;
    const std::uintptr_t value = item->data(ItemValueRole).value<quintptr>();
    return value == kErrorValue ? 0 : value;
}

// The record is not owned by the list and must outlive its row. File rows give null.
ChannelRecord* CXListBox::GetRowChannel(int row) const
{
    const QListWidgetItem* item = this->item(row);
    return item ? reinterpret_cast<ChannelRecord*>(item->data(ChannelRole).value<quintptr>()) : nullptr;
}

QString CXListBox::GetRowFileName(int row) const { return validRow(row) ? m_fileNames[std::size_t(row)] : QString(); }
QString CXListBox::GetRowName(int row) const { return validRow(row) ? m_rowNames[std::size_t(row)] : QString(); }
int CXListBox::GetRowSlot(int row) const { return slotOf(row); }

// The state lives in the slot's data, not in the item, so an unbound row reads as SrRowEmpty.
int CXListBox::GetRowState(int row) const
{
    const int slot = slotOf(row);
    return SrSlotStore::valid(slot) ? int(m_slots.Data(slot).rowState()) : int(SrRowEmpty);
}

// Does nothing for an unbound row. The state is cut to 8 bits, so 256 would be stored as 0.
void CXListBox::SetRowState(int row, int state)
{
    const int slot = slotOf(row);
    if (SrSlotStore::valid(slot))
        m_slots.Data(slot).setRowState(std::uint8_t(state));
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
        // The height sits under a private role that the view knows nothing of; the layout is
        // requested so that it asks the delegate's sizeHint again.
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
    // An event is recorded only if the row has a value, a channel and a slot, and the slot is
    // capturing.
    const int slot = slotOf(row);
    ChannelRecord* channel = GetRowChannel(row);
    if (GetRowItem(row) != 0 && channel && SrSlotStore::valid(slot) && m_slots.Data(slot).rowState() == SrRowCapturing)
        m_slots.Data(slot).AddRawEvent(*channel);
}

// Takes a slot, not a row as AddRowRawEvent does; GetRowSlot converts. An invalid slot gives true.
// Tick's result is kept across ResetCurrent, which must not run before it.
bool CXListBox::TickRow(int slot)
{
    if (!SrSlotStore::valid(slot))
        return true;
    CSRData& d = m_slots.Data(slot);
    const bool result = d.Tick();
    d.ResetCurrent();
    return result;
}

// --- Drawing ---

void CXListBox::UpdateHorizontalExtent()
{
    const QFontMetrics metrics(font());
    int width = kMinimumExtent;
    for (int row = 0; row < count(); ++row) {
        QString text = GetRowText(row);
        // Of two lines, the one with more characters is measured: "Channel 1\nOK" counts as
        // "Channel 1". Equal lengths take the second.
        const qsizetype feed = text.indexOf(QLatin1Char('\n'));
        if (feed > 0) {
            const QString first = text.left(feed), second = text.mid(feed + 1);
            text = first.size() > second.size() ? first : second;
        }
        width = std::max(width, metrics.horizontalAdvance(text) + 3);
    }
    const int numbers = m_delegate->numberColumnWidth();
    if (m_delegate->showNumbers()) {
        // A text 120 pixels wide gives 123 with its margin; the 26 pixels of the number box make
        // the extent 149, and 123 is not too wide.
        m_horizontalExtent = width + numbers;
        m_textTooWide = width > kTooWideLimit;
    } else {
        m_horizontalExtent = width;
        m_textTooWide = width >= kTooWideLimit + 1 - numbers;
    }
    scheduleDelayedItemsLayout();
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

// The base class never sees the move, so dragging with a button held does not carry the selection
// along.
void CXListBox::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}
