/*
 * Runs a save or a load as a chain of one-shot timers behind the progress dialog: a start tick, a
 * tick for each file and an end tick that reports the finish. Save and Load fill the lists and
 * counters, then run arms the first tick and returns only when no tick is left. The file work
 * itself goes through the hooks.
 */
#include "spectrum/ScanFileBatch.h"

#include "controls/MessageBox.h"
#include "controls/MultiChangeProgress.h"
#include "controls/SequenceDialog.h"
#include "proplist/SetTblSettingChange.h"

#include <QDir>

#include <algorithm>
#include <memory>

namespace {
// Each kind of batch uses three ids: the base starts it, base + 1 handles one file and arms itself
// again, base + 2 ends it. The two ranges must not overlap, since onTimer tells a save from a load
// by the id alone.
constexpr int kLoadTick = 1000;
constexpr int kSaveTick = 1100;
constexpr int kTickMs = 50;
constexpr int kLastTickMs = 10;
const QString kExtension = QStringLiteral(".scdat");
} // namespace

ScanFileBatch::ScanFileBatch(QWidget& dialogParent, QString caption, Hooks hooks)
    : m_dialogParent(dialogParent), m_caption(std::move(caption)), m_hooks(std::move(hooks))
{
}

ScanFileBatch::~ScanFileBatch() { closeHandle(); }

QStringList ScanFileBatch::Save(const QString& folder, std::vector<int> rows)
{
    m_current = 0;
    m_total = int(rows.size());
    m_folder = folder;
    m_rows = std::move(rows);
    m_failed.clear();
    run(true);
    return std::exchange(m_failed, {});
}

void ScanFileBatch::Load(std::vector<std::pair<QString, QString>> files)
{
    m_current = 0;
    m_total = int(files.size());
    m_files = std::move(files);
    run(false);
    m_files.clear();
}

QString ScanFileBatch::countText(const char* format) const
{
    // The count starts at one and is capped by the total: the first of three files shows 1/3, the
    // tick after the last would still show 3/3, and an empty batch shows 0/0.
    return QString::fromLatin1(format).arg(std::min(m_current + 1, m_total)).arg(m_total);
}

void ScanFileBatch::onTimer(int id)
{
    switch (id) {
    case kSaveTick:
        sendProgress(0, false, countText("Now saving(%1/%2)"));
        setOneShotTimer(kSaveTick + 1, kTickMs);
        return;
    case kSaveTick + 1:
        if (m_current < m_total) {
            // The percentage counts the files already done: the second of four shows 1 * 100 / 4 =
            // 25.
            sendProgress(m_current * 100 / std::max(1, m_total), false, countText("Now saving(%1/%2)"));
            const int row = m_rows[size_t(m_current)];
            const QString name = m_hooks.rowName(row);
            // A failed write is only noted, and the batch goes on with the next row.
            if (!m_hooks.write(row, QDir(m_folder).filePath(name + kExtension)))
                m_failed << name + kExtension;
            ++m_current;
            setOneShotTimer(kSaveTick + 1, kTickMs);
        } else {
            setOneShotTimer(kSaveTick + 2, kLastTickMs);
        }
        return;
    case kSaveTick + 2:
    case kLoadTick + 2:
        // Both kinds of batch end here. A load that stopped at a full list has called listFull
        // already and calls it again while the list stays full.
        sendProgress(100, true, QString());
        if (m_hooks.full())
            m_hooks.listFull();
        return;
    case kLoadTick:
        sendProgress(0, false, countText("Now loading(%1/%2)"));
        setOneShotTimer(kLoadTick + 1, kTickMs);
        return;
    case kLoadTick + 1:
        if (m_current < m_total) {
            sendProgress(m_current * 100 / std::max(1, m_total), false, countText("Now loading(%1/%2)"));
            const auto [name, path] = m_files[size_t(m_current)];
            ++m_current;
            // Room is checked before each file, so a full list ends the load with this file and
            // the rest unread. A refused file ends it too, unlike a failed write in a save.
            if (m_hooks.full()) {
                SequenceDialog::MessageAside(QStringLiteral("The maximum number of files is 50.\r\n"
                                                            "Please delete the file that you registered when\r\n"
                                                            "you want to add a file."),
                                             m_caption, MsgIconError, MsgButtonsOk);
                m_hooks.listFull();
                setOneShotTimer(kLoadTick + 2, kTickMs);
            } else if (m_hooks.read(path, name)) {
                setOneShotTimer(kLoadTick + 1, kTickMs);
            } else {
                setOneShotTimer(kLoadTick + 2, kTickMs);
            }
        } else {
            setOneShotTimer(kLoadTick + 2, kLastTickMs);
        }
        return;
    default:
        return;
    }
}

void ScanFileBatch::run(bool save)
{
    auto progress = std::make_unique<CSetTblSettingChange>(&m_dialogParent);
    // The dialog belongs to this function; m_progress only borrows it and is cleared before the
    // dialog goes, after which sendProgress does nothing.
    m_progress = progress.get();
    progress->SetShowAbort(false);
    setOneShotTimer(save ? kSaveTick : kLoadTick, kTickMs);
    progress->Run();
    // An answered (not run) dialog leaves the batch to finish here.
    const int ticks[] = {kSaveTick, kSaveTick + 1, kSaveTick + 2, kLoadTick, kLoadTick + 1, kLoadTick + 2};
    while (std::any_of(std::begin(ticks), std::end(ticks), [this](int id) { return hasTimer(id); })) {
        for (int id : ticks)
            if (hasTimer(id)) {
                // The timer is stopped before its tick runs, because the per-file tick arms the
                // same id again. Stopping it afterwards would cancel that and end the batch after
                // one file.
                stopTimer(id);
                onTimer(id);
            }
    }
    m_progress = nullptr;
}

void ScanFileBatch::sendProgress(int percent, bool finished, const QString& text)
{
    if (!m_progress)
        return;
    auto record = std::make_unique<MultiChangeProgress>();
    record->percent = percent;
    record->finished = finished ? 1 : 0;
    record->title = m_caption;
    record->deviceName = text;
    record->item = QStringLiteral("STATUS_RECODER");
    platform::Message m(platform::registerMessage(kMultiChangeProgressName), 0, 0, std::move(record));
    platform::sendMessage(m_progress->handle(), m);
}
