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

#include <QLabel>
#include <QPushButton>

CChannelScanActiveResult::CChannelScanActiveResult(DeviceFrame& frame, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_frame(frame)
{
    setObjectName(QString::number(kTemplate));
    setWindowTitle(QStringLiteral("Active Channel"));
    setFixedSize(platform::dialogClientSize(QSize(380, 211)));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("1211"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setGeometry(22, 22, 336, 100);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setStyleSheet(QStringLiteral("color: rgb(215,215,215); background: transparent;"));
    const struct {
        int id;
        const char* text;
        int x;
    } buttons[] = {{1, "OK", 22}, {3, "Continue", 136}, {2, "Cancel", 250}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::number(b.id));
        button->setGeometry(b.x, 140, 100, 26);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] {
            m_continue = id == 3;
            done(id == 2 ? QDialog::Rejected : QDialog::Accepted);
        });
    }
}

int CChannelScanActiveResult::Run()
{
    m_continue = false;
    QString name;
    if (CDataManager* data = m_frame.GetDataManager())
        if (ReceiverRecord* rx = data->Devices().FindReceiver(m_address))
            if (ChannelRecord* ch
                = m_index >= 0 && m_index < 2 ? data->Devices().FindChannel(rx->channelIds[m_index]) : nullptr)
                name = platform::ansiFieldToString(ch->transmitterSettings.transmitterName);
    m_text->setText(QStringLiteral("%1TX NAME          %2").arg(FormatChannel(), name));
    return platform::ModalSeam::exec(*this);
}

QString CChannelScanActiveResult::FormatChannel() const
{
    CDataManager* data = m_frame.GetDataManager();
    ReceiverRecord* rx = data ? data->Devices().FindReceiver(m_address) : nullptr;
    if (!rx)
        return {};
    ChannelPlanTree& plan = data->ChannelPlan();
    const ChannelPlanChannel* c = findPlanChannel(plan, rx->destinationCode, m_result.band, m_result.group, m_result.channel);
    if (!c)
        return {};
    const QString name = planChannelName(*c);
    const double mhz = double(c->frequency);
    if (isRecommendedChannel(plan, m_result.band, m_result.group, m_result.channel))
        return QStringLiteral("CHANNEL        %1 \nFREQUENCY  %2MHz\n").arg(name, QString::asprintf("%.3f", mhz));
    return QStringLiteral("CHANNEL        (%1) \nFREQUENCY  (%2MHz)\n").arg(name, QString::asprintf("%.3f", mhz));
}

void CChannelScanActiveResult::paintEvent(QPaintEvent*)
{
    PaintDialogPanel(*this, QRect(6, 6, 363, 171));
}
