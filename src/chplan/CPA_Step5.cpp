#include "chplan/CPA_Step5.h"

#include "chplan/CPA_Step5_Scan.h"
#include "chplan/ChPlanLog.h"
#include "chplan/ChannelPlanAdvisor.h"
#include "config/Config.h"
#include "controls/CustomEdit.h"
#include "controls/MessageBox.h"
#include "devices/DeviceFrame.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "model/CpaConfig.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int kDbmOffset = 113;
constexpr int kThresholdMin = 5;
constexpr int kThresholdMax = 30;
constexpr int kThresholdDefault = 20;
constexpr int kRepeatMax = 10;
constexpr int kDbmTypedMin = -113;
constexpr int kDbmTypedMax = -13;
constexpr quint32 kDoNotScan = 0xFFFFFFFFu;
constexpr int kRowsBeforeScrollBar = 7;

const QString kNoReceiver = QStringLiteral("No Receiver");
const QString kDoNotScanText = QStringLiteral("Do not scan");

bool isSpecialBand(int band) { return band == 3 || band == 65 || band == 66 || band == 68 || band == 72; }

} // namespace

CCPA_Step5::CCPA_Step5(CChannelPlanAdvisor& advisor, DeviceFrame* frame, QWidget* parent)
    : CCPA_Page(advisor, QStringLiteral("Detect occupied channels"), parent), m_frame(frame)
{
    addText(1790,
            QStringLiteral("Please select receivers that scan to detect active frequency. As needed, please adjust "
                           "\"Scan conditions\"."),
            QRect(0, 34, 800, 18));
    addText(1791, QStringLiteral("Then click \"Start scan\" button to run channel scan."), QRect(0, 52, 800, 18));
    m_list = new QTableWidget(0, 3, this);
    m_list->setObjectName(QStringLiteral("1757"));
    m_list->setGeometry(0, 76, 470, 196);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Band [Frequency Range]"), QStringLiteral("Receiver name"),
                                       QString()});
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(24);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumnWidth(0, 215);
    m_list->setColumnWidth(1, 215);
    m_list->setColumnWidth(2, 36);

    addText(1792, QStringLiteral("Scan conditions"), QRect(490, 76, 200, 18));
    addText(1794, QStringLiteral("Repeat count"), QRect(500, 104, 150, 18));
    m_repeatEdit = new CCustomEdit(this, 1758);
    m_repeatEdit->setMaxLength(2);
    m_repeatEdit->setGeometry(660, 102, 50, 22);
    m_repeatEdit->installEventFilter(this);
    m_repeatSpin = new QSpinBox(this);
    m_repeatSpin->setObjectName(QStringLiteral("1753"));
    m_repeatSpin->setRange(1, kRepeatMax);
    m_repeatSpin->setGeometry(711, 102, 18, 22);
    addText(1795, QStringLiteral("Frequency interval"), QRect(500, 134, 150, 18));
    m_interval = new QComboBox(this);
    m_interval->setObjectName(QStringLiteral("1754"));
    m_interval->setGeometry(660, 132, 70, 22);
    addText(1799, QStringLiteral("kHz"), QRect(736, 134, 40, 18));
    addText(1800, QStringLiteral("Detect threshold level"), QRect(500, 164, 150, 18));
    m_thresholdEdit = new CCustomEdit(this, 1759);
    m_thresholdEdit->setGeometry(660, 162, 50, 22);
    m_thresholdEdit->installEventFilter(this);
    m_thresholdSpin = new QSpinBox(this);
    m_thresholdSpin->setObjectName(QStringLiteral("1755"));
    m_thresholdSpin->setGeometry(711, 162, 18, 22);
    m_unit = addText(1826, QStringLiteral("dBuVemf"), QRect(736, 164, 70, 18));
    m_sleep = new QCheckBox(QStringLiteral("Sleep transmitters while scanning"), this);
    m_sleep->setObjectName(QStringLiteral("1793"));
    m_sleep->setGeometry(500, 194, 300, 20);
    m_start = new QPushButton(QStringLiteral("Start scan"), this);
    m_start->setObjectName(QStringLiteral("1752"));
    m_start->setGeometry(500, 222, 128, 26);
    m_start->setAutoDefault(false);
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("1756"));
    m_clear->setGeometry(640, 222, 128, 26);
    m_clear->setAutoDefault(false);
    addText(1801, QStringLiteral("Click \"Next\" to proceed."), QRect(0, 282, 300, 14));

    for (quint16 v : m_advisor.model().pages.intervalItems)
        m_interval->addItem(QString::number(v), int(v));

    connect(m_start, &QPushButton::clicked, this, &CCPA_Step5::OnStartScan);
    connect(m_clear, &QPushButton::clicked, this, &CCPA_Step5::OnClearScan);
    connect(m_interval, &QComboBox::activated, this, &CCPA_Step5::OnIntervalChange);
    connect(m_repeatEdit, &QLineEdit::textEdited, this, &CCPA_Step5::OnRepeatCountUpdate);
    connect(m_repeatEdit, &QLineEdit::editingFinished, this, &CCPA_Step5::OnRepeatCountKillFocus);
    connect(m_thresholdEdit, &QLineEdit::textEdited, this, &CCPA_Step5::OnThresholdUpdate);
    connect(m_thresholdEdit, &QLineEdit::editingFinished, this, &CCPA_Step5::OnThresholdKillFocus);
    connect(m_repeatSpin, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_showing)
            return;
        m_repeatEdit->setText(QString::number(v));
        ReadBack();
    });
    connect(m_thresholdSpin, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_showing)
            return;
        const int now = dbm() ? m_advisor.model().pages.thresholdDbuv - kDbmOffset : m_advisor.model().pages.thresholdDbuv;
        OnThresholdSpin(v - now);
    });
    connect(m_sleep, &QCheckBox::toggled, this, [this] {
        if (!m_showing)
            ReadBack();
    });
    ShowValues();
}

bool CCPA_Step5::dbm() const { return m_advisor.model().services().rfLevelUnit == 1; }

int CCPA_Step5::selectedInterval() const
{
    const QVariant v = m_interval->currentData();
    return v.isValid() ? v.toInt() : m_advisor.scanInterval();
}

QComboBox* CCPA_Step5::receiverBox(int row) const
{
    return qobject_cast<QComboBox*>(m_list->cellWidget(row, 1));
}

void CCPA_Step5::showThreshold()
{
    const int dbuv = m_advisor.model().pages.thresholdDbuv;
    m_unit->setText(dbm() ? QStringLiteral("dBm") : QStringLiteral("dBuVemf"));
    m_thresholdEdit->setMaxLength(dbm() ? 4 : 2);
    m_thresholdSpin->setRange(dbm() ? kThresholdMin - kDbmOffset : kThresholdMin,
                              dbm() ? kThresholdMax - kDbmOffset : kThresholdMax);
    const int shown = dbm() ? dbuv - kDbmOffset : dbuv;
    m_thresholdSpin->setValue(shown);
    m_thresholdEdit->setText(QString::number(shown));
}

void CCPA_Step5::ShowValues()
{
    m_showing = true;
    const CpaPageInputs& p = m_advisor.model().pages;
    m_repeatSpin->setValue(std::clamp(int(p.repeatCount), 1, kRepeatMax));
    m_repeatEdit->setText(QString::number(std::clamp(int(p.repeatCount), 1, kRepeatMax)));
    if (p.intervalIndex >= 0 && p.intervalIndex < m_interval->count())
        m_interval->setCurrentIndex(p.intervalIndex);
    m_sleep->setChecked(p.sleepTransmitters);
    showThreshold();
    m_showing = false;
}

void CCPA_Step5::ReadBack()
{
    ChannelPlanAdviserModel& m = m_advisor.model();
    CpaPageInputs& p = m.pages;
    p.repeatCount = quint8(std::clamp(m_repeatEdit->text().toInt(), 1, kRepeatMax));
    p.intervalIndex = m_interval->currentIndex();
    p.sleepTransmitters = m_sleep->isChecked();
    CpaFileHeader& h = m.header();
    h.scanRepeatCount = p.repeatCount;
    h.scanIntervalKhz = quint16(selectedInterval());
    h.detectThreshold = p.thresholdDbuv;
    h.sleepWhileScanning = p.sleepTransmitters ? 1 : 0;
}

void CCPA_Step5::afterInput()
{
    m_advisor.InvalidateStep8();
    ReadBack();
    m_advisor.model().header().peakCount = quint32(m_advisor.model().availability.peaks.size());
    m_advisor.MapChanged();
}

// ---- receiver choices ------------------------------------------------------

bool CCPA_Step5::bandScannable(const TargetBandRow& band, int interval) const
{
    if (isSpecialBand(band.bandCode))
        return true;
    const auto& rows = m_advisor.model().params().scanParameters;
    return std::any_of(rows.begin(), rows.end(), [&](const ScanParameterRow& r) {
        return r.simukeCode == band.simukeCode && r.interval == interval;
    });
}

std::vector<int> CCPA_Step5::candidatesOf(const TargetBandRow& band)
{
    std::vector<int> out;
    CpaParameterDatabase& params = m_advisor.model().params();
    CMSocketManager* sockets = m_frame ? m_frame->GetSocketManager() : nullptr;
    const bool online = m_frame && m_frame->IsOnline();
    const auto destinations = params.bandDestinations.value(band.bandCode);
    for (size_t i = 0; i < params.receivers.size(); ++i) {
        const ScanReceiverEntry& r = params.receivers[i];
        if (std::find(destinations.codes.begin(), destinations.codes.end(), r.destinationCode)
            == destinations.codes.end())
            continue;
        CMMSocket* socket = sockets ? sockets->FindReceiverSocket(r.address) : nullptr;
        if (!socket)
            continue;
        // Offline every receiver counts as lost.
        if (!online)
            socket->SetLinkLost(true);
        if (socket->state.linkLost)
            continue;
        out.push_back(int(i));
    }
    return out;
}

int CCPA_Step5::ChooseDefaultReceiver(const std::vector<int>& candidates)
{
    std::vector<ScanReceiverEntry>& receivers = m_advisor.model().params().receivers;
    if (candidates.empty())
        return -1;
    const qint32 first = receivers[size_t(candidates.front())].useCount;
    size_t pick = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (receivers[size_t(candidates[i])].useCount < first) {
            pick = i;
            break;
        }
    ++receivers[size_t(candidates[pick])].useCount;
    return int(pick);
}

void CCPA_Step5::RefreshReceiverList(bool keep, bool reset)
{
    ChannelPlanAdviserModel& m = m_advisor.model();
    m.step5Dirty = false;
    CpaParameterDatabase& params = m.params();
    if (m.header().scanFlag == 0)
        m.availability.ResetPeaks();
    m_list->setRowCount(0);
    for (ScanReceiverEntry& r : params.receivers)
        r.useCount = 0;
    std::vector<ScanReceiverChoice>& choices = m.pages.receiverChoices;
    if (!keep)
        choices.clear();
    choices.resize(m.selectedBands.size());
    if (reset) {
        m.pages.repeatCount = 1;
        m.pages.intervalIndex = m_interval->count() - 1;
        m.pages.thresholdDbuv = kThresholdDefault;
        m.pages.sleepTransmitters = false;
        ShowValues();
    }
    const int interval = selectedInterval();
    bool anyCandidate = false;
    m_list->setRowCount(int(m.selectedBands.size()));
    for (size_t i = 0; i < m.selectedBands.size(); ++i) {
        const TargetBandRow& band = m.selectedBands[i];
        const int row = int(i);
        auto* name = new QTableWidgetItem(band.bandNameRange);
        name->setData(Qt::UserRole, int(band.bandCode));
        m_list->setItem(row, 0, name);
        const std::vector<int> candidates = bandScannable(band, interval) ? candidatesOf(band) : std::vector<int>{};
        ScanReceiverChoice& slot = choices[i];
        if (candidates.empty()) {
            auto* none = new QTableWidgetItem(kNoReceiver);
            none->setForeground(QColor(142, 142, 142));
            none->setBackground(QColor(59, 59, 59));
            m_list->setItem(row, 1, none);
            slot = ScanReceiverChoice{};
            slot.setU8(0, band.bandCode);
            continue;
        }
        anyCandidate = true;
        auto* box = new QComboBox(m_list);
        box->setObjectName(QStringLiteral("receiver%1").arg(row));
        box->addItem(kDoNotScanText, 0u);
        for (int c : candidates)
            box->addItem(params.receivers[size_t(c)].name, params.receivers[size_t(c)].address);
        const auto stored = std::find_if(choices.begin(), choices.end(),
                                         [&](const ScanReceiverChoice& e) { return e.u8(0) == band.bandCode; });
        int selected = 0;
        if (stored != choices.end()) {
            const quint32 address = stored->u32(1);
            const int at = address == kDoNotScan ? -1 : box->findData(address);
            if (at > 0) {
                selected = at;
            } else if (address != kDoNotScan) {
                slot = ScanReceiverChoice{};
                slot.setU8(0, band.bandCode);
            }
        } else {
            const int pick = ChooseDefaultReceiver(candidates);
            selected = pick + 1;
            slot = ScanReceiverChoice{};
            slot.setU8(0, band.bandCode);
            slot.setU32(1, params.receivers[size_t(candidates[size_t(pick)])].address);
        }
        box->setCurrentIndex(selected);
        m_list->setCellWidget(row, 1, box);
        connect(box, &QComboBox::activated, this,
                [this, row, box](int index) { OnReceiverChoice(row, box->itemData(index).toUInt()); });
    }
    m_list->setColumnWidth(1, m_list->rowCount() > kRowsBeforeScrollBar ? 215 - 18 : 215);
    const bool online = m_frame && m_frame->IsOnline();
    if (m_advisor.currentStep() == 5)
        m_start->setEnabled(online && anyCandidate);
    if (m.header().scanFlag == 0 && m.step7HasData()) {
        ReadBack();
        m.header().peakCount = quint32(m.availability.peaks.size());
        m_advisor.MapChanged();
    }
    showThreshold();
}

void CCPA_Step5::OnReceiverChoice(int row, quint32 value)
{
    std::vector<ScanReceiverChoice>& choices = m_advisor.model().pages.receiverChoices;
    const QTableWidgetItem* band = m_list->item(row, 0);
    if (!band || row < 0 || row >= m_list->rowCount())
        return;
    const quint8 code = quint8(band->data(Qt::UserRole).toInt());
    auto entry = std::find_if(choices.begin(), choices.end(),
                              [&](const ScanReceiverChoice& e) { return e.u8(0) == code; });
    if (entry == choices.end()) {
        if (size_t(row) >= choices.size())
            return;
        entry = choices.begin() + row;
    }
    *entry = ScanReceiverChoice{};
    entry->setU8(0, code);
    entry->setU32(1, value == 0 ? kDoNotScan : value);
}

// ---- the scan --------------------------------------------------------------

void CCPA_Step5::ClearScanResults()
{
    ChannelPlanAdviserModel& m = m_advisor.model();
    m.availability.ResetPeaks();
    m.header().peakCount = 0;
    m_advisor.InvalidateStep8();
    m_advisor.RedrawGraph();
}

bool CCPA_Step5::confirmClearScan()
{
    if (ShowMessageBox(QStringLiteral("Scan result would be cleared. Are you sure?"),
                       QStringLiteral("Channel plan adviser"), MsgIconQuestion, MsgButtonsYesNo)
        != 1)
        return false;
    ClearScanResults();
    return true;
}

void CCPA_Step5::OnStartScan()
{
    if (!confirmClearScan())
        return;
    ReadBack();
    const int interval = selectedInterval();
    ChannelPlanAdviserModel& m = m_advisor.model();
    CpaParameterDatabase& params = m.params();
    CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
    CMSocketManager* sockets = m_frame ? m_frame->GetSocketManager() : nullptr;
    if (!data || !sockets)
        return;
    ScanTargetTables tables;
    tables.scanParameters = &params.scanParameters;
    const CpaPresetDatabase* presets = params.presets;
    tables.mapCodeA = [presets](int simuke, int band) { return presets ? presets->MapCodeA(simuke, band) : 0; };
    tables.tvIndexCount = [&params](int band) {
        return int(std::count_if(params.tvChannels.begin(), params.tvChannels.end(),
                                 [band](const TvChannelRow& r) { return r.bandCode == band; }));
    };
    const int thresholdShown = dbm() ? int(m.pages.thresholdDbuv) - kDbmOffset : int(m.pages.thresholdDbuv);
    std::vector<ScanTargetEntry> targets;
    for (int row = 0; row < m_list->rowCount() && size_t(row) < m.selectedBands.size(); ++row) {
        const TargetBandRow& band = m.selectedBands[size_t(row)];
        QComboBox* box = receiverBox(row);
        if (band.bandNameRange.isEmpty() || !box || box->currentIndex() <= 0)
            continue;
        const quint32 address = box->currentData().toUInt();
        const ReceiverRecord* rx = data->Devices().FindReceiver(address);
        const CMMSocket* socket = sockets->FindReceiverSocket(address);
        if (!socket || !rx)
            return;
        if (socket->state.linkLost) {
            qCInfo(lcChPlan, "adviser scan aborted: a chosen receiver's link is lost");
            ShowMessageBox(QStringLiteral("Scan is aborted because Dezodazizevedar\ncannot communicate with your "
                                          "selected receivers."),
                           QStringLiteral("Channel Plan Adviser"), MsgIconError, MsgButtonsOk);
            return;
        }
        ScanBandRequest request;
        request.simukeCode = band.simukeCode;
        request.bandCode = band.bandCode;
        request.address = address;
        request.repeatCount = m.pages.repeatCount;
        request.threshold = quint8(qint8(thresholdShown));
        AppendScanTargets(request, *rx, data->Devices().FindChannel(rx->channelIds[0]),
                          data->Devices().FindChannel(rx->channelIds[1]), interval, tables, targets);
    }
    {
        CCPA_Step5_Scan dialog(m_advisor, *m_frame, std::move(targets), m_sleep->checkState() != Qt::Unchecked,
                               &m_advisor);
        m_advisor.scanRunning = true;
        platform::ModalSeam::exec(dialog);
        m_advisor.scanRunning = false;
    }
    m_advisor.InvalidateStep8();
    ReadBack();
    m.header().peakCount = quint32(m.availability.peaks.size());
    m_advisor.MapChanged();
}

void CCPA_Step5::OnClearScan()
{
    if (!confirmClearScan())
        return;
    afterInput();
}

// ---- scan conditions -------------------------------------------------------

void CCPA_Step5::OnThresholdSpin(int delta)
{
    ChannelPlanAdviserModel& m = m_advisor.model();
    const int value = std::clamp(int(m.pages.thresholdDbuv) + delta, kThresholdMin, kThresholdMax);
    m.pages.thresholdDbuv = quint8(value);
    m.header().detectThreshold = quint8(value);
    afterInput();
    m_showing = true;
    showThreshold();
    m_showing = false;
}

void CCPA_Step5::OnRepeatCountUpdate()
{
    if (m_repeatEdit->text().toInt() > kRepeatMax)
        m_repeatEdit->setText(QString::number(kRepeatMax));
    ReadBack();
}

void CCPA_Step5::OnRepeatCountKillFocus()
{
    const int v = m_repeatEdit->text().toInt();
    if (v >= 1 && v <= kRepeatMax) {
        ReadBack();
        return;
    }
    m_repeatEdit->setText(QString::number(v < 1 ? 1 : kRepeatMax));
    ReadBack();
    m_repeatEdit->setFocus();
}

void CCPA_Step5::OnThresholdUpdate()
{
    const QString text = m_thresholdEdit->text();
    if (text == QStringLiteral("-"))
        return;
    int value = text.toInt();
    if (dbm() && !text.isEmpty()) {
        if (value < kDbmTypedMin || value > kDbmTypedMax)
            return;
        value += kDbmOffset;
    }
    if (value > kThresholdMax) {
        value = kThresholdMax;
        m_thresholdEdit->setText(QString::number(dbm() ? kThresholdMax - kDbmOffset : kThresholdMax));
    }
    ChannelPlanAdviserModel& m = m_advisor.model();
    m.pages.thresholdDbuv = quint8(std::max(value, kThresholdMin));
    m.header().detectThreshold = m.pages.thresholdDbuv;
    afterInput();
}

void CCPA_Step5::OnThresholdKillFocus()
{
    const QString text = m_thresholdEdit->text();
    if (text == QStringLiteral("-"))
        return;
    int value = text.toInt();
    if (dbm() && !text.isEmpty())
        value = value >= kDbmTypedMin && value <= kDbmTypedMax ? value + kDbmOffset : kThresholdMax;
    const int limited = std::clamp(value, kThresholdMin, kThresholdMax);
    ChannelPlanAdviserModel& m = m_advisor.model();
    m.pages.thresholdDbuv = quint8(limited);
    m.header().detectThreshold = quint8(limited);
    if (limited != value || (dbm() && text.toInt() + kDbmOffset != value)) {
        m_thresholdEdit->setText(QString::number(dbm() ? limited - kDbmOffset : limited));
        m_thresholdEdit->setFocus();
    }
    m_showing = true;
    m_thresholdSpin->setValue(dbm() ? limited - kDbmOffset : limited);
    m_showing = false;
}

void CCPA_Step5::OnIntervalChange(int index)
{
    m_advisor.model().pages.intervalIndex = index;
    ReadBack();
    RefreshReceiverList(true, false);
}

bool CCPA_Step5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_repeatEdit && watched != m_thresholdEdit))
        return CCPA_Page::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return true;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Left
        || key->key() == Qt::Key_Right || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.isDigit())
        return false;
    if (c == QLatin1Char('-') && watched == m_thresholdEdit && dbm())
        return false;
    return true;
}
