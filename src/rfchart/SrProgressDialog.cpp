/*
 * Shows a title, a line of text and a bar that follow the records handed to OnProgress, and closes
 * when a finished record arrives while the window is visible.
 */
#include "rfchart/SrProgressDialog.h"

#include "platform/ModalSeam.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

SrProgressDialog::SrProgressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SrProgress"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    resize(360, 110);
}

void SrProgressDialog::OnProgress(const SrProgress& progress)
{
    setWindowTitle(progress.title);
    m_text->setText(progress.deviceName + QStringLiteral(" ..."));
    // QProgressBar ignores a value outside its range, so 104 is brought down to 100 instead of
    // leaving the bar where it stood.
    m_bar->setValue(std::clamp(progress.percent, 0, 100));
    if (progress.finished) {
        m_finished = true;
        if (isVisible())
            done(QDialog::Accepted);
    }
}

void SrProgressDialog::Run()
{
    // Cleared so that a second run does not start with the flag of the first.
    m_finished = false;
    m_bar->setValue(0);
    platform::ModalSeam::exec(*this);
}

int SrProgressDialog::percent() const { return m_bar->value(); }

QString SrProgressDialog::text() const { return m_text->text(); }
