#include "loadsettings/LoadSettings.h"

#include "controls/MessageBox.h"
#include "controls/XListHelpers.h"
#include "devices/DeviceProcessDialog.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

namespace {
const QString kCaption = QStringLiteral("Load settings");
} // namespace

CLoadSettings::CLoadSettings(LoadSettingsFrame& frame, LoadSequences sequences, QWidget* parent)
    : SequenceDialog(parent), m_run(frame, *this, std::move(sequences))
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(kCaption);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QString::number(kIdStatusText));
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setWordWrap(true);
    // A text of two lines starts at the top and stays clear of the bar below.
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(kIdProgress));
    m_progress->setTextVisible(false);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QString::number(kIdCancel));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QString::number(kIdOk));
    connect(m_ok, &QPushButton::clicked, this, [this] { done(kIdOk); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { OnBnClickedCancel(); });
    setStyleSheet(QStringLiteral("QLabel { color: rgb(220,220,220); background: transparent; }"));
}

CLoadSettings::~CLoadSettings() = default;

void CLoadSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised)
        OnInitDialog();
}

void CLoadSettings::reject()
{
    // Escape and the close box act as the Cancel button while it is shown.
    if (m_cancelButton->isVisible() && m_cancelButton->isEnabled())
        OnBnClickedCancel();
    else if (m_ok->isVisible())
        done(kIdOk);
}

void CLoadSettings::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(22, 22, 22));
}

void CLoadSettings::OnInitDialog()
{
    m_initialised = true;
    // 380 x 152 with caption and border: the client the panel fills.
    setFixedSize(DeviceProcessDialog::kClientWidth, DeviceProcessDialog::kClientHeight);
    m_statusLabel->setGeometry(22, 18, 330, 36);
    m_progress->setGeometry(20, 54, 333, 7);
    m_cancelButton->setGeometry(137, 77, 100, 26);
    m_ok->setGeometry(137, 77, 100, 26);
    m_progress->setRange(0, 100);
    // Cancel while the run goes; OK alone when there is nothing to load.
    m_ok->setVisible(false);
    m_ok->setEnabled(false);
    m_cancelButton->setVisible(true);
    m_cancelButton->setEnabled(true);
    if (!m_run.Start()) {
        m_ok->setVisible(true);
        m_ok->setEnabled(true);
        HideCancel();
        return;
    }
    update();
}

void CLoadSettings::OnBnClickedCancel()
{
    m_run.Cancel();
}

int CLoadSettings::progressPosition() const
{
    return m_progress->value();
}

void CLoadSettings::ShowStatus(const QString& text)
{
    // The text doubles "&" as a control label does; the label shows it once.
    m_statusLabel->setText(RemoveAmpersandPrefixes(text));
}

void CLoadSettings::ShowProgress(int position)
{
    m_progress->setValue(position);
}

void CLoadSettings::HideCancel()
{
    m_cancelButton->setVisible(false);
    m_cancelButton->setEnabled(false);
}

void CLoadSettings::EnableCancel(bool enabled)
{
    m_cancelButton->setEnabled(enabled);
}

void CLoadSettings::Repaint()
{
    repaint();
}

int CLoadSettings::Ask(const QString& text, int icon, int buttons)
{
    return MessageAside(text, kCaption, icon, buttons);
}

void CLoadSettings::End(int how)
{
    done(how);
}
