/*
 * Lists the channels the selected bands can use and turns the user's picks into the model's
 * channel lists. RefreshGroupList rebuilds one row per band when step7Rebuild is set:
 * EvaluateBandGroups splits the band's channels by the availability map and offers the groups in
 * the cell, and CollectChosenChannels gathers what the cells point to. A change in a drop-down
 * comes back as a list message to OnGroupChoice, which collects again. The row number ties
 * together the table, m_rowLists, m_rowUnavailable, m_options and m_choices, so these must stay
 * aligned.
 */
#include "chplan/CPA_Step7.h"

#include "chplan/ChannelPlanAdvisor.h"
#include "chplan/CPA_Graph.h"
#include "chplan/CPA_Summary.h"
#include "chplan/UserChannelList.h"
#include "config/Config.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "controls/XListCtrlChPlan.h"
#include "controls/XListMessages.h"
#include "model/CpaPresetDatabase.h"
#include "platform/CheckedOpen.h"
#include "platform/DebugOutput.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

const QString kProduct = QStringLiteral("Dezodazizevedar");
const char* const kTypeText[5] = {"Zelk preset GP [Digital system only]", "Zelk preset GP [With Zelk analog system]",
                                  "Loaded from cpa file", "User define", "Custom GP"};
const QString kNoChannel = QStringLiteral("No available channel");
const QString kDoNotUseText = QStringLiteral("Do Not Use");
constexpr int kTypeLoaded = 2;
constexpr int kTypeUser = 3;
constexpr int kTypeCustom = 4;
// The least sizes of the table: rows and the first two columns grow from
// there to hold their texts in the font the list shows.
constexpr int kRowHeight = 23;
constexpr int kModelWidth = 175;
constexpr int kBandWidth = 80;
// A cell's text area: 2 pixels off either side, 4 more of indent on the
// left, 3 off the top and 2 off the bottom (besides the row's divider).
constexpr int kCellTextMarginsX = 2 + 4 + 2;
constexpr int kCellTextMarginsY = 3 + 2;
// A drop-down opened in the cell draws its arrow over the text's right end.
constexpr int kDropDownArrow = 20;
} // namespace

CCPA_Step7::CCPA_Step7(CChannelPlanAdvisor& advisor, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Select available channels"), parent)
{
    for (int t = 0; t < 5; ++t) {
        auto* b = new QRadioButton(QString::fromLatin1(kTypeText[t]), this);
        b->setObjectName(QString::number(1781 + t));
        // Types 0 and 1 go left, 2 to 4 right, both columns from y 26 in steps of 20: type 4 lands
        // at x 420, y 66.
        b->setGeometry(t < 2 ? 0 : 420, 26 + 20 * (t < 2 ? t : t - 2), 400, 18);
        connect(b, &QRadioButton::clicked, this, [this, t] { OnGroupType(t); });
        m_typeButtons.push_back(b);
    }
    m_typeButtons[0]->setChecked(true);
    m_selectFile = new QPushButton(QStringLiteral("Select file"), this);
    m_selectFile->setObjectName(QStringLiteral("1776"));
    m_selectFile->setGeometry(675, 0, 132, 26);
    m_selectFile->setEnabled(false);
    m_summary = new QPushButton(QStringLiteral("Summary of channels"), this);
    m_summary->setObjectName(QStringLiteral("1778"));
    m_summary->setGeometry(588, 249, 219, 26);
    for (QPushButton* b : {m_selectFile, m_summary})
        b->setAutoDefault(false);
    connect(m_selectFile, &QPushButton::clicked, this, &CCPA_Step7::OnSelectFile);
    connect(m_summary, &QPushButton::clicked, this, &CCPA_Step7::OnSummary);
    m_fileName = addText(1779, QStringLiteral("File Name"), QRect(675, 30, 132, 16));
    m_total = addText(1780, QStringLiteral("Total available :    channels"), QRect(0, 254, 400, 16));
    m_list = new CXListCtrlChPlan(false, this);
    m_list->setObjectName(QStringLiteral("1777"));
    m_list->setGeometry(0, 90, 807, 150);
    m_list->HideHorizontalScrollBar();
    m_list->InsertColumn(0, QStringLiteral("Receiver Model"), Qt::AlignLeft, kModelWidth);
    m_list->InsertColumn(1, QStringLiteral("Band"), Qt::AlignLeft, kBandWidth);
    m_list->InsertColumn(2, QStringLiteral("GP / Available"), Qt::AlignLeft, 807 - kModelWidth - kBandWidth);
    m_list->InsertColumn(3, QString(), Qt::AlignLeft, 300);
    // Drop-down changes in the list are sent to this handle and arrive in onMessage.
    m_list->SetNotifyWindow(handle());
    fitTable();
    ShowCustomType(g_cpaDbIsCustom != 0);
}

CCPA_Step7::~CCPA_Step7()
{
    // Done in the destructor body, while the members that onMessage works on still exist.
    closeHandle();
}

void CCPA_Step7::ShowCustomType(bool shown)
{
    m_typeButtons[kTypeCustom]->setVisible(shown);
}

QString CCPA_Step7::totalText() const
{
    return m_total->text();
}

void CCPA_Step7::setTotal(int total)
{
    m_total->setText(QStringLiteral("Total available : %1channels").arg(total));
}

bool CCPA_Step7::IsFrequencyAvailable(qint64 kHz) const
{
    const CpaParameterDatabase& p = m_advisor.model().params();
    // A frequency below firstMHz wraps to a huge offset instead of a negative one, so for a map of
    // ordinary size the test below catches it as well. With firstMHz 470 and gridStep 25, 470250
    // kHz gives offset 250, step 10 and position 10 plus margin. gridStep must not be 0.
    const quint32 offset = static_cast<quint32>(kHz) - quint32(p.firstMHz) * 1000u;
    const quint64 position = quint64(offset / p.gridStep) + p.margin;
    if (position >= p.availabilityMap.size()) {
        // A plan channel off the map is a database fault: unavailable, said once.
        if (!m_reportedOutsideMap) {
            m_reportedOutsideMap = true;
            platform::debugOutput(QStringLiteral("Channel plan adviser: preset channel %1 kHz lies outside the "
                                                 "availability map")
                                      .arg(kHz));
        }
        return false;
    }
    return p.availabilityMap[position] != 0;
}

std::pair<CCPA_Step7::ChannelList, CCPA_Step7::ChannelList>
CCPA_Step7::SplitGroupChannels(const std::vector<CpaChannelEntry>& channels) const
{
    std::pair<ChannelList, ChannelList> lists;
    for (const CpaChannelEntry& c : channels) {
        // Entries flagged empty or without a row have nothing to list and go to neither side.
        if (c.empty || !c.row)
            continue;
        (IsFrequencyAvailable(c.frequencyKHz) ? lists.first : lists.second).push_back(c.row);
    }
    return lists;
}

// Decides whether a preset group appears under the current type. Type 0 takes the memos DO and WA,
// type 1 takes WA alone, and the custom type goes by presetType. The loaded and user types build
// their rows without preset groups and fall to false.
bool CCPA_Step7::offers(const QString& memo, quint8 presetType) const
{
    switch (m_type) {
    case 0:
        return memo == QLatin1String("DO") || memo == QLatin1String("WA");
    case 1:
        return memo == QLatin1String("WA");
    case kTypeCustom:
        return presetType == 1;
    default:
        return false;
    }
}

// The three vectors hold one element per row and are emptied together; RefreshGroupList refills
// them in row order.
void CCPA_Step7::freeRows()
{
    m_rowLists.clear();
    m_rowUnavailable.clear();
    m_options.clear();
}

int CCPA_Step7::textWidth(int column) const
{
    const QFontMetrics metrics(m_list->font());
    int widest = m_list->horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(m_list->GetCellText(row, column)) + kCellTextMarginsX);
        const int choices = m_list->GetComboCount(row, column);
        // A choice needs more room than the same text in a plain cell: 100 pixels of text take 100
        // + 8 + 20 = 128.
        for (int i = 0; i < choices; ++i)
            widest = std::max(widest, metrics.horizontalAdvance(m_list->GetComboString(row, column, i))
                                          + kCellTextMarginsX + kDropDownArrow);
    }
    return widest;
}

void CCPA_Step7::fitTable()
{
    const QFontMetrics metrics(m_list->font());
    // Set before the count of shown rows, which divides by the row height.
    m_list->SetRowHeight(std::max(kRowHeight, metrics.height() + kCellTextMarginsY));
    // The rows below the header that the list shows without scrolling; past
    // them the scroll bar takes its room from the groups' column.
    const int frame = 2 * m_list->frameWidth();
    const int shown = (m_list->height() - frame - m_list->horizontalHeader()->sizeHint().height()) / m_list->GetRowHeight();
    const int scrollBar = m_list->GetItemCount() > shown ? m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int width = m_list->width() - frame - scrollBar;
    const int band = std::max(kBandWidth, textWidth(1));
    // Band names are always whole; where the width runs short the receiver
    // models give way to the groups (their whole text in the hover tip).
    const int model = std::max(std::min(std::max(kModelWidth, textWidth(0)), width - band - textWidth(2)), kModelWidth);
    // With width 800, band 80, a model text of 300 and a group text of 500, min(300, 220) leaves
    // 220 for the models, and the groups get 500.
    m_list->SetColumnWidth(0, model);
    m_list->SetColumnWidth(1, band);
    m_list->SetColumnWidth(2, std::max(0, width - model - band));
}

void CCPA_Step7::RefreshGroupList()
{
    ChannelPlanAdviserModel& model = m_advisor.model();
    // The flag is the request to rebuild and is cleared below; callers set it after changing the
    // type, the guards or the user list.
    if (!model.step7Rebuild)
        return;
    // A control open in a cell has to go before its row is deleted.
    m_list->CloseInPlaceControls();
    m_selectFile->setEnabled(m_type == kTypeUser);
    model.step7Rebuild = false;
    m_advisor.InvalidateStep8();
    m_list->setUpdatesEnabled(false);
    m_list->DeleteAllItems();
    freeRows();
    const auto& bands = model.selectedBands;
    // Rows start out as having no channel, so a band that no branch below fills keeps a valid text
    // and choice.
    for (size_t i = 0; i < bands.size(); ++i) {
        const int row = m_list->InsertItem(static_cast<int>(i), QString());
        m_list->SetItemText(row, 2, kNoChannel);
        m_list->SetCellUserValue(row, 2, kNoChoice);
    }
    // ChooseDefaultGroup reads this for the rows, so it is worked out before they are evaluated.
    m_typeChanged = m_type != m_previousType;
    m_previousType = m_type;
    CpaPresetDatabase* presets = m_advisor.presets();
    for (size_t i = 0; i < bands.size(); ++i) {
        const TargetBandRow& band = bands[i];
        const int row = static_cast<int>(i);
        const auto dest = model.params().bandDestinations.constFind(band.bandCode);
        m_list->SetItemText(row, 0, dest != model.params().bandDestinations.cend() ? dest->names.join(QLatin1Char(','))
                                                                                   : QString());
        const qsizetype bracket = band.bandNameRange.indexOf(QLatin1Char('['));
        // Cut at the bracket: Band A[470-542] is shown as Band A.
        m_list->SetItemText(row, 1, bracket < 0 ? band.bandNameRange : band.bandNameRange.left(bracket));
        // EvaluateBandGroups indexes m_options by row, so the slot has to exist before the call.
        m_options.emplace_back();
        ListPair pair;
        if (m_type == kTypeLoaded || m_type == kTypeUser) {
            pair = EvaluateBandGroups(row, band.simukeCode, band.bandCode, 0);
        } else if (presets) {
            const quint8 entry = presets->SelectBandEntry(band.simukeCode, band.bandCode);
            const CpaDestinationBandEntry* e = presets->entry(entry);
            if (presets->MapCodeB(band.simukeCode, band.bandCode) != 0 && e && e->bandCount > 0) {
                const quint8 position = presets->SelectBand(band.simukeCode, band.bandCode);
                // 255 stands for no position; the pair then stays empty but is still pushed, to
                // keep the lists aligned with the rows.
                if (position != 255)
                    pair = EvaluateBandGroups(row, band.simukeCode, band.bandCode, position);
            }
        }
        m_rowLists.push_back(std::move(pair.first));
        m_rowUnavailable.push_back(std::move(pair.second));
    }
    fitTable();
    m_list->setUpdatesEnabled(true);
    const int total = CollectChosenChannels();
    model.header().channelCount = static_cast<quint32>(total);
    setTotal(total);
    m_advisor.RedrawGraph();
}

// Fills the group cell of one row and returns its channel lists, the available side first. For the
// preset types both sides get one list per offered group, so one index fits both; for the loaded
// and user types a side has at most one list.
CCPA_Step7::ListPair CCPA_Step7::EvaluateBandGroups(int row, quint8 simukeCode, quint8 bandCode, quint8 bandPosition)
{
    ListPair result;
    ChannelPlanAdviserModel& model = m_advisor.model();
    if (m_type == kTypeLoaded || m_type == kTypeUser) {
        const auto& index = m_type == kTypeLoaded ? model.loadedPlanChannels : model.userListChannels;
        ChannelList available;
        ChannelList unavailable;
        const auto [first, last] = index.equal_range(bandCode);
        for (auto it = first; it != last; ++it)
            if (it->second)
                (IsFrequencyAvailable(it->second->frequencyKHz) ? available : unavailable).push_back(it->second);
        // The cell value of these types is not an index, since CollectChosenChannels takes list 0
        // for them; what counts is whether it differs from kNoChoice. 12 available and 3
        // unavailable channels give 0, 12 and none give 12, and none of either leaves kNoChoice.
        int value = kNoChoice;
        if (!available.empty()) {
            const int n = static_cast<int>(available.size());
            m_list->SetItemText(row, 2, m_type == kTypeUser
                                            ? QStringLiteral("User define / %1ch").arg(n)
                                            : QStringLiteral("%1 / %2ch").arg(available.front()->groupName).arg(n));
            value = n;
            // Moved last: the text above still needs the count and the first entry's group name.
            result.first.push_back(std::move(available));
        } else {
            m_list->SetItemText(row, 2, kNoChannel);
        }
        if (!unavailable.empty()) {
            value = 0;
            result.second.push_back(std::move(unavailable));
        }
        m_list->SetCellUserValue(row, 2, value);
        return result;
    }
    CpaPresetDatabase* presets = m_advisor.presets();
    const CpaDestinationBandEntry* e = presets ? presets->entry(presets->SelectBandEntry(simukeCode, bandCode)) : nullptr;
    if (!e)
        return result;
    if (bandPosition >= e->bands.size()) {
        m_list->SetItemText(row, 2, QStringLiteral("Over BandIdx"));
        return result;
    }
    const CpaBandEntry& band = e->bands[bandPosition];
    if (band.empty) {
        m_list->SetItemText(row, 2, QStringLiteral("Empty BandIdx"));
        return result;
    }
    QStringList texts;
    std::vector<CpaGroupOption>& options = m_options[static_cast<size_t>(row)];
    options.clear();
    for (const CpaGroupEntry& g : band.groups) {
        if (g.empty || !offers(g.groupMemo, g.presetType))
            continue;
        auto [available, unavailable] = SplitGroupChannels(g.channels);
        const int n = static_cast<int>(available.size());
        texts << (n > 0 ? QStringLiteral("%1 / %2ch").arg(g.groupName).arg(n)
                        : QStringLiteral("%1 / No available channel").arg(g.groupName));
        // The value is the index its lists are about to get. It stays right when the options are
        // sorted later, because the lists themselves do not move.
        options.push_back({static_cast<int>(result.first.size()), n, g.cpaGroupIndex});
        // Pushed even when empty, or the indexes of the two sides would drift apart.
        result.first.push_back(std::move(available));
        result.second.push_back(std::move(unavailable));
    }
    if (options.empty())
        return result;
    // Do Not Use has to be last: ChooseDefaultGroup leaves the last entry out of its sorting, and
    // a negative result selects it below.
    texts << kDoNotUseText;
    options.push_back({kNoChoice, 0, kDoNotUse});
    const int chosen = ChooseDefaultGroup(texts, options, row);
    std::vector<ValueRecord> records;
    // The records must follow the sorted order of the texts, so they are built after
    // ChooseDefaultGroup; onMessage turns a record back into an option.
    for (const CpaGroupOption& o : options)
        records.push_back({o.value, o.availableCount, o.groupIndex});
    const int index = chosen < 0 ? static_cast<int>(options.size()) - 1 : chosen;
    m_list->SetColumn2Combo(row, index, texts, &records);
    m_list->SetCellUserValue(row, 2, options[static_cast<size_t>(index)].value);
    return result;
}

// Sorts the options with their texts and returns the index to preselect, or -1 for Do Not Use. The
// options must not be empty and end with Do Not Use, so n >= 3 means at least two real groups.
int CCPA_Step7::ChooseDefaultGroup(QStringList& texts, std::vector<CpaGroupOption>& options, int row)
{
    const size_t n = options.size();
    const bool presetType = m_type != kTypeLoaded && m_type != kTypeUser;
    if (n >= 3) {
        // More available channels come first, and a lower group index breaks a tie. Counts 5, 9, 9
        // with group indexes 1, 2, 0 end as 9 (0), 9 (2), 5 (1). Text and option are swapped
        // together.
        for (size_t i = 0; i + 1 < n - 1; ++i)
            for (size_t j = i + 1; j < n - 1; ++j) {
                const CpaGroupOption& a = options[i];
                const CpaGroupOption& b = options[j];
                if (b.availableCount > a.availableCount ||
                    (b.availableCount == a.availableCount && b.groupIndex < a.groupIndex)) {
                    std::swap(options[i], options[j]);
                    texts.swapItemsAt(static_cast<qsizetype>(i), static_cast<qsizetype>(j));
                }
            }
        // The choice is remembered by group index, because positions shift when a new availability
        // map changes the counts. After a change of type, or if the remembered group is no longer
        // offered, the first option wins.
        const auto remembered = m_choices.find(row);
        if (!m_typeChanged && remembered != m_choices.end()) {
            if (remembered->second == kDoNotUse)
                return -1;
            for (size_t i = 0; i + 1 < n; ++i)
                if (options[i].groupIndex == remembered->second)
                    return static_cast<int>(i);
        }
        if (presetType)
            m_choices[row] = options[0].groupIndex;
        return 0;
    }
    // A single real group needs no sorting and becomes the default.
    if (n == 2 && presetType)
        m_choices[row] = options[0].groupIndex;
    return 0;
}

// Rebuilds the model's two channel lists from the choices in the cells and returns the number of
// available channels. The lists hold pointers, not copies, so the rows behind them must live on.
int CCPA_Step7::CollectChosenChannels()
{
    ChannelPlanAdviserModel& model = m_advisor.model();
    CpaParameterDatabase& p = model.params();
    // One slot more than there are TV channels: 60 channels give 61 slots, a negative count gives
    // 1. The value -1 marks a slot without a chosen channel.
    const size_t slotCount = static_cast<size_t>(std::max(0, p.tvChannelCount)) + 1;
    model.availableChannels.clear();
    model.unavailableChannels.clear();
    model.availableFirstIndex.assign(slotCount, -1);
    model.unavailableFirstIndex.assign(slotCount, -1);
    const auto fill = [&](const std::vector<std::vector<ChannelList>>& rows, std::vector<const CpaFormatRow*>& out,
                          std::vector<qint32>& firstIndex) {
        for (int row = 0; row < m_list->GetItemCount() && static_cast<size_t>(row) < rows.size(); ++row) {
            const int value = m_list->GetCellUserValue(row, 2);
            const auto& lists = rows[static_cast<size_t>(row)];
            if (value == kNoChoice || lists.empty())
                continue;
            // The loaded and user types have one list at most; for the presets the cell value is
            // the list's index.
            const size_t which = m_type == kTypeLoaded || m_type == kTypeUser ? 0 : static_cast<size_t>(value);
            if (which >= lists.size())
                continue;
            for (const CpaFormatRow* c : lists[which]) {
                const quint32 step = (static_cast<quint32>(c->frequencyKHz) - quint32(p.firstMHz) * 1000u) / p.gridStep;
                // A frequency off the grid still goes into the list but gets no first index.
                if (step < p.gridMap.size()) {
                    const size_t slot = p.gridMap[step];
                    if (slot < firstIndex.size() && firstIndex[slot] < 0)
                        firstIndex[slot] = static_cast<qint32>(out.size());
                }
                out.push_back(c);
            }
        }
    };
    fill(m_rowLists, model.availableChannels, model.availableFirstIndex);
    fill(m_rowUnavailable, model.unavailableChannels, model.unavailableFirstIndex);
    return static_cast<int>(model.availableChannels.size());
}

// Counts the channels of the remembered preset groups without testing their availability. With
// countOnly the model is left as it was; otherwise allChannels and groupChoices are replaced.
int CCPA_Step7::CollectRecommendedChannels(bool countOnly)
{
    ChannelPlanAdviserModel& model = m_advisor.model();
    CpaPresetDatabase* presets = m_advisor.presets();
    int count = 0;
    std::vector<const CpaFormatRow*> all;
    const auto& bands = model.selectedBands;
    for (size_t i = 0; i < bands.size(); ++i) {
        const auto it = m_choices.find(static_cast<int>(i));
        if (it == m_choices.end() || it->second == kDoNotUse)
            continue;
        const auto* channels = presets ? presets->GetGroupChannels(bands[i].bandCode, bands[i].simukeCode, it->second)
                                       : nullptr;
        if (!channels) {
            QMessageBox box(QMessageBox::Critical, QString(), QStringLiteral("Error p_ArrayC == NULL"),
                            QMessageBox::Ok, this);
            platform::ModalSeam::exec(box);
            continue;
        }
        for (const CpaChannelEntry& c : *channels)
            if (!c.empty) {
                ++count;
                all.push_back(c.row);
            }
    }
    if (countOnly)
        return count;
    model.allChannels = std::move(all);
    model.groupChoices.clear();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const int found = m_list->FindColumn2ComboIndex(row);
        if (found >= 0)
            model.groupChoices.push_back(static_cast<quint8>(found));
        else if (m_list->GetCellUserValue(row, 2) == kNoChoice)
            model.groupChoices.push_back(0);
    }
    return count;
}

void CCPA_Step7::OnGroupType(int type)
{
    if (type == m_type)
        return;
    checkType(type);
    // The choices hold group indexes picked under the old type and do not carry over to the new
    // one.
    m_choices.clear();
    ChannelPlanAdviserModel& model = m_advisor.model();
    m_advisor.InvalidateStep8();
    model.ComputeAvailabilityMap();
    model.step7Rebuild = true;
    RefreshGroupList();
    model.pages.groupType = type;
    model.ApplyGroupType();
}

void CCPA_Step7::OnGroupChoice(int row, int column, const QString& text, const CpaGroupOption& option)
{
    if (row < 0 || column < 0 || row >= m_list->GetItemCount())
        return;
    // CollectChosenChannels reads the choice from this cell value, so it is set before the
    // collecting.
    m_list->SetCellUserValue(row, 2, option.value);
    m_list->SetItemText(row, 2, text);
    const bool hasLists = static_cast<size_t>(row) < m_rowLists.size() && !m_rowLists[static_cast<size_t>(row)].empty();
    // Do Not Use carries kNoChoice as its value and fails the comparison, so it is remembered as
    // kDoNotUse.
    m_choices[row] = hasLists && option.value < kNoChoice ? option.groupIndex : kDoNotUse;
    CollectChosenChannels();
    setTotal(static_cast<int>(m_advisor.model().availableChannels.size()));
    m_advisor.RedrawGraph();
    m_advisor.InvalidateStep8();
}

void CCPA_Step7::Reset()
{
    m_choices.clear();
    if (m_type != 0) {
        m_type = 0;
        // setChecked does not emit clicked, so OnGroupType does not run and the list is not
        // rebuilt here.
        m_typeButtons[0]->setChecked(true);
    }
    m_selectFile->setEnabled(false);
    m_advisor.model().pages.groupType = 0;
    m_fileName->setText(userListFileText());
}

void CCPA_Step7::checkType(int type)
{
    m_type = type;
    // Qt refuses to uncheck the checked button of an auto-exclusive set, and checking another one
    // releases it, so one button ends up checked whatever the order.
    for (size_t t = 0; t < m_typeButtons.size(); ++t)
        m_typeButtons[t]->setChecked(static_cast<int>(t) == type);
    m_selectFile->setEnabled(type == kTypeUser);
}

// Shows a type without rebuilding the list or touching the choices; a number outside the buttons
// is ignored.
void CCPA_Step7::ShowType(int type)
{
    if (type < 0 || type >= static_cast<int>(m_typeButtons.size()))
        return;
    checkType(type);
    m_fileName->setText(userListFileText());
}

platform::Result CCPA_Step7::onMessage(platform::Message& message)
{
    if (message.id == xlist::message(xlist::WM_XLISTCTRL_COMBOBOX_CHANGE)) {
        const auto* notice = message.payloadAs<XListCellNotice>();
        // The record holds the option's value, count and group index in that order, as
        // EvaluateBandGroups wrote them. A notice without a record counts as handled and changes
        // nothing.
        if (notice && notice->valueRecord) {
            const ValueRecord& r = *notice->valueRecord;
            OnGroupChoice(notice->request.row, notice->request.column, notice->request.text,
                          {r.a, r.b, static_cast<quint8>(r.c)});
        }
        return 0;
    }
    return platform::MessageTarget::onMessage(message);
}

// ---- user channel lists ----

int CCPA_Step7::MatchUserFrequencies()
{
    ChannelPlanAdviserModel& model = m_advisor.model();
    UserChannelList::Match(model.pages.userList, m_advisor.presets(), model.userListChannels);
    return 0;
}

QString CCPA_Step7::userListFileText() const
{
    const QString& name = m_advisor.model().pages.userListFileName;
    return name.isEmpty() ? QStringLiteral("File Name") : name;
}

void CCPA_Step7::OnSelectFile()
{
    const QStringList chosen = filechooser::openFiles(
        this, QStringLiteral("Open a chplan file"),
        QStringLiteral("Channel plan user define file (*.chplan);;All Files (*.*)"), QDir::currentPath(), false);
    if (chosen.isEmpty()) {
        QDir::setCurrent(platform::programFolder());
        return;
    }
    const QString path = chosen.front();
    // The extension may stand anywhere in the path but must be in lower case: list.chplan.txt
    // passes, LIST.CHPLAN does not.
    if (!path.contains(QLatin1String(".chplan"), Qt::CaseSensitive)) {
        ShowMessageBox(QStringLiteral("The extend of selected file is different(*.chplan*)"), kProduct, MsgIconError,
                       MsgButtonsOk);
        return;
    }
    QFile file;
    const platform::OpenCheck opened = platform::openForReading(file, path, UserChannelList::kMaxFileBytes);
    if (opened != platform::OpenCheck::Opened && opened != platform::OpenCheck::TooLarge) {
        ShowMessageBox(QStringLiteral("File Open Error"), kProduct, MsgIconError, MsgButtonsOk);
        return;
    }
    if (opened == platform::OpenCheck::TooLarge) {
        ShowMessageBox(QStringLiteral("The selected file is larger than a chplan file can be."), kProduct,
                       MsgIconError, MsgButtonsOk);
        QDir::setCurrent(platform::programFolder());
        return;
    }
    // Read aside: a file that stops with an error leaves the step as it was.
    std::vector<quint32> list;
    const int result = UserChannelList::ReadList(file, list);
    file.close();
    const char* text = nullptr;
    switch (result) {
    case -1:
        text = "Dezodazizevedar detected file read error.";
        break;
    case -2:
        text = "Some format error are fined in this file.";
        break;
    case -3:
        text = "Dezodazizevedar detected region error.\nPlease select the correct region from \"Region setting\".";
        break;
    default:
        break;
    }
    if (text)
        ShowMessageBox(QString::fromLatin1(text), kProduct, MsgIconError, MsgButtonsOk);
    QDir::setCurrent(platform::programFolder());
    // A file without entries stops here too, and the former user list stays in force.
    if (result < 0 || list.empty())
        return;

    ChannelPlanAdviserModel& model = m_advisor.model();
    UserChannelList::SortDescending(list);
    model.pages.userList = list;
    // Matches against pages.userList, so the new list must be stored first.
    MatchUserFrequencies();
    const QString name = QFileInfo(path).fileName();
    model.pages.userListFileName = name;
    model.nameBlock2 = CpaNameBlockFromString(name);
    // Has to agree with the number of records pushed into userFrequencies below.
    model.header().userFrequencyCount = static_cast<quint32>(list.size());
    model.userFrequencies.clear();
    for (quint32 kHz : list)
        model.userFrequencies.push_back(CpaFrequencyRecord{kHz}.record());
    // The file button is enabled for the user type, so the rebuilt rows draw on the new list.
    model.step7Rebuild = true;
    RefreshGroupList();
    m_fileName->setText(userListFileText());
}

void CCPA_Step7::OnSummary()
{
    // Collected again so that the model holds what the cells show when the summary opens.
    const int total = CollectChosenChannels();
    setTotal(total);
    CCPA_Summary summary(m_advisor, this);
    platform::ModalSeam::exec(summary);
}
