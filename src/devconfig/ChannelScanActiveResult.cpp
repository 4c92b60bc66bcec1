/*
 * Builds a small fixed dialog of three heading and value rows and three buttons, and fills it from
 * the device records and the channel plan each time it is run. The address, channel index and scan
 * result must be set before Run, which looks up the transmitter's name and asks FormatChannel for
 * the other two texts. The answer is split in two: the dialog code tells accepted from cancelled,
 * and the continue flag tells the two accepting buttons apart.
 */
#include "devconfig/ChannelScanActiveResult.h"

#include "devconfig/PlanChannelText.h"
#include "devices/DeviceFrame.h"
#include "model/ChannelPlanTree.h"
#include "model/DataManager.h"
#include "model/DeviceRecords.h"
#include "platform/AnsiText.h"
#include "platform/DialogFrame.h"
#include "platform/ModalSeam.h"
#include "proplist/ReceiverStepDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <tuple>

CChannelScanActiveResult::CChannelScanActiveResult(DeviceFrame& frame, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_frame(frame)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(QStringLiteral("Active Channel"));
    setFixedSize(platform::dialogClientSize(QSize(380, 211)));
    // The values in a column of their own: aligned with spaces they would
    // line up only in the font that the spaces were counted for.
    auto* text = new QWidget(this);
    text->setObjectName(QStringLiteral("1211"));
    text->setGeometry(22, 22, 336, 100);
    text->setStyleSheet(QStringLiteral("QLabel { color: rgb(215,215,215); background: transparent; }"));
    auto* grid = new QGridLayout(text);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(text->fontMetrics().horizontalAdvance(QStringLiteral("  ")));
    grid->setVerticalSpacing(0);
    int line = 0;
    // The tuples hold pointers to the member rows, so the labels made here are stored in the
    // members and Run can fill them later.
    for (auto [row, heading, name] : {std::tuple{&m_channel, "CHANNEL", "channel"},
                                      std::tuple{&m_frequency, "FREQUENCY", "frequency"},
                                      std::tuple{&m_txName, "TX NAME", "txName"}}) {
        row->heading = new QLabel(QString::fromLatin1(heading), text);
        row->heading->setObjectName(QStringLiteral("%1Heading").arg(QLatin1String(name)));
        row->value = new QLabel(text);
        row->value->setObjectName(QString::fromLatin1(name));
        for (QLabel* label : {row->heading, row->value})
            label->setTextFormat(Qt::PlainText);
        grid->addWidget(row->heading, line, 0);
        grid->addWidget(row->value, line++, 1);
    }
    grid->setColumnStretch(1, 1);
    // After the loop line is 3, the row below the last one; it takes the spare height and keeps
    // the text rows together at the top.
    grid->setRowStretch(line, 1);
    const struct {
        int id;
        const char* text;
        int x;
    } buttons[] = {{1, "OK", 22}, {3, "Continue", 136}, {2, "Cancel", 250}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::number(b.id));
        button->setGeometry(b.x, 140, 100, 26);
        // Qt makes a dialog's buttons auto-default, so Enter could press one of them; this turns
        // that off.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] {
            // Set before done(), so the flag is valid as soon as exec returns.
            m_continue = id == 3;
            done(id == 2 ? QDialog::Rejected : QDialog::Accepted);
        });
    }
}

int CChannelScanActiveResult::Run()
{
    // Closing by Escape does not pass through the button handler, so a flag left from an earlier
    // run would survive without this.
    m_continue = false;
    QString name;
    if (CDataManager* data = m_frame.GetDataManager())
        if (ReceiverRecord* rx = data->Devices().FindReceiver(m_address))
            if (ChannelRecord* ch
                = m_index >= 0 && m_index < 2 ? data->Devices().FindChannel(rx->channelIds[m_index]) : nullptr)
                name = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
    // Without a plan channel the transmitter's name stands alone on the first row.
    const QStringList channel = FormatChannel();
    for (auto [row, index] : {std::pair{&m_channel, 0}, std::pair{&m_frequency, 1}}) {
        // QStringList::value gives an empty string past the end, so an empty list needs no check
        // of its own.
        row->value->setText(channel.value(index));
        row->heading->setVisible(!channel.isEmpty());
        row->value->setVisible(!channel.isEmpty());
    }
    m_txName.value->setText(name);
    return platform::ModalSeam::exec(*this);
}

// A missing data manager, receiver or plan channel gives an empty list, on which Run hides both
// rows. A frequency of 470.125 reads "470.125MHz", or "(470.125MHz)" when the channel is not
// recommended.
QStringList CChannelScanActiveResult::FormatChannel() const
{
    CDataManager* data = m_frame.GetDataManager();
    ReceiverRecord* rx = data ? data->Devices().FindReceiver(m_address) : nullptr;
    if (!rx)
        return {};
    ChannelPlanTree& plan = data->ChannelPlan();
    const ChannelPlanChannel* c = findPlanChannel(plan, rx->destinationCode, m_result.band, m_result.group, m_result.channel);
    if (!c)
        return {};
    const QStringList values{planChannelName(*c), QString::asprintf("%.3fMHz", double(c->frequency))};
    if (isRecommendedChannel(plan, m_result.band, m_result.group, m_result.channel))
        return values;
    return {QStringLiteral("(%1)").arg(values[0]), QStringLiteral("(%1)").arg(values[1])};
}

void CChannelScanActiveResult::paintEvent(QPaintEvent*)
{
    PaintDialogPanel(*this, QRect(6, 6, 363, 171));
}
