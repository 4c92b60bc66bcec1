/*
 * Turns progress records into a caption, a status line and a bar value. SendProgress wraps its
 * arguments in a record and sends it to the dialog's own handle, so it ends in the same onMessage
 * as a record sent from elsewhere. Run and OnInitDialog reset what an earlier use left behind.
 * Later records overwrite the texts that OnInitDialog puts up.
 */
#include "proplist/SetTblSettingChange.h"

#include "controls/MultiChangeProgress.h"
#include "controls/WholeWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace {
constexpr int kIdStatus = 1552;
constexpr int kIdProgress = 1551;
constexpr int kIdAbort = 2;
const QColor kBack(37, 37, 37);
} // namespace

// With CustomizeWindowHint only the hints named here apply, so the title bar has no close button.
CSetTblSettingChange::CSetTblSettingChange(QWidget* parent)
    : SequenceDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QString::number(kTemplate));
    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(kIdStatus));
    // Device names go into this label, and plain text keeps markup characters in them from being
    // rendered.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setStyleSheet(QStringLiteral("QLabel { color: rgb(215,215,215); background: transparent; }"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(kIdProgress));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_abort = new QPushButton(QStringLiteral("Abort"), this);
    m_abort->setObjectName(QString::number(kIdAbort));
    m_abort->setStyleSheet(QStringLiteral("QPushButton { color: rgb(215,215,215); background: rgb(37,37,37); "
                                          "border: 1px solid rgb(62,62,62); }"));
    connect(m_abort, &QPushButton::clicked, this, [this] { OnAbort(); });
}

// The message handle closes while the child widgets still exist, because onMessage writes to them.
CSetTblSettingChange::~CSetTblSettingChange() { closeHandle(); }

void CSetTblSettingChange::SetFileOpenTexts()
{
    m_title = QStringLiteral("File Open");
    m_statusText = QStringLiteral("Now loading ...");
}

int CSetTblSettingChange::Run()
{
    m_closing = false;
    ClearFinished();
    return SequenceDialog::Run();
}

void CSetTblSettingChange::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // When coming back, OnInitDialog is skipped; it would set the bar to 0 and put the initial
    // status text back.
    if (!ComingBack())
        OnInitDialog();
}

void CSetTblSettingChange::OnInitDialog()
{
    resize(333, 161);
    // The whole window over the middle of its owner's window.
    if (QWidget* owner = parentWidget())
        placement::centreWhole(*this, placement::ownerCentre(owner));
    setWindowTitle(m_title);
    m_status->setText(m_statusText);
    m_status->setGeometry(30, 26, 270, 26);
    m_progress->setGeometry(30, 66, 270, 10);
    m_abort->setGeometry(116, 94, 100, 26);
    // SetShowAbort is read only here, so it has to be called before the dialog is shown.
    m_abort->setVisible(m_bShowAbort);
    m_abort->setFocus();
    m_progress->setValue(0);
}

platform::Result CSetTblSettingChange::onMessage(platform::Message& message)
{
    if (message.id != platform::registerMessage(kMultiChangeProgressName))
        return MessageTarget::onMessage(message);
    const auto* record = message.payloadAs<MultiChangeProgress>();
    if (!record)
        return 0;
    // Nobody runs the dialog (a settings file being read): the first record shows it.
    if (m_autoShow && !isVisible() && record->finished == 0 && !m_closing)
        show();
    setWindowTitle(record->title);
    QString text;
    if (record->item == u"STATUS_RECODER" || record->item == u"RUV2_OPEN") {
        // The button stays hidden for the records that follow, until OnInitDialog sets its
        // visibility again.
        m_abort->hide();
        text = record->deviceName + QStringLiteral(" ...");
    } else if (record->item.isEmpty()) {
        text = QStringLiteral("Now setting ") + record->deviceName + QStringLiteral("  ...");
    } else {
        // Device "RX1" with item "Band" reads "Now setting RX1 [Band] ...".
        text = QStringLiteral("Now setting ") + record->deviceName + QStringLiteral(" [") + record->item
             + QStringLiteral("] ...");
    }
    // At 100 percent the previous status text stays.
    if (record->percent < 100)
        m_status->setText(text);
    if (record->finished == 1) {
        // The mark is up while done() and hide() run, so a record handled in between cannot show
        // the dialog again through the auto-show test above.
        m_closing = true;
        done(QDialog::Rejected);
        hide();
        m_closing = false;
        return 0;
    }
    // QProgressBar ignores a value outside its range, so without the clamp 130 would leave the bar
    // where it was instead of filling it.
    m_progress->setValue(std::clamp(record->percent, 0, 100));
    return 0;
}

void CSetTblSettingChange::OnAbort()
{
    // The notify window is told before the dialog ends, so before a modal Run returns.
    platform::sendMessage(m_notifyWindow, platform::registerMessage(kMultiChangeAbortName), 1, 0);
    done(QDialog::Rejected);
    hide();
}

void CSetTblSettingChange::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape do not close it; only Abort or the end does.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// QDialog calls reject for a close request too, so the empty body keeps the dialog open. Abort and
// a finished record get past it by calling done() directly.
void CSetTblSettingChange::reject() {}

void CSetTblSettingChange::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBack);
}

void CSetTblSettingChange::SendProgress(int percent, bool finished, const QString& title, const QString& deviceName,
                                       const QString& item)
{
    auto record = std::make_unique<MultiChangeProgress>();
    record->percent = percent;
    record->finished = finished ? 1 : 0;
    record->title = title;
    record->deviceName = deviceName;
    record->item = item;
    platform::Message m(platform::registerMessage(kMultiChangeProgressName), 0, 0, std::move(record));
    platform::sendMessage(handle(), m);
}

QString CSetTblSettingChange::StatusText() const { return m_status->text(); }
int CSetTblSettingChange::Percent() const { return m_progress->value(); }
// isHidden tells of the button itself; isVisible would also be false whenever the dialog is off
// the screen.
bool CSetTblSettingChange::AbortVisible() const { return !m_abort->isHidden(); }
