/*
 * Offers a choice between all GP/CH and the recommended ones, and passes it to the referenced
 * setting object only on OK. The setting must outlive the dialog. Callers should open it through
 * runDialog, which brings the buttons up to date with the setting and the plan before the modal
 * loop starts.
 */
#include "app/OptGpChDisplaySet.h"

#include "controls/DarkTheme.h"
#include "controls/WholeWindow.h"
#include "model/GpChDisplaySetting.h"
#include "platform/ModalSeam.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QColor kBackground(37, 37, 37);

// Returns the widget with its own type, so creation, numbering and placing fit in one expression.
template <typename W>
W* place(W* widget, int id, int x, int y, int w, int h)
{
    widget->setObjectName(QString::number(id));
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

COptGpChDisplaySet::COptGpChDisplaySet(GpChDisplaySetting& setting, QWidget* parent)
    : QDialog(parent), m_setting(setting)
{
    setWindowTitle(QStringLiteral("GP/CH display setting"));
    setFixedSize(518, 197);
    setStyleSheet(QStringLiteral("QLabel, QRadioButton { color: rgb(215,215,215); background: transparent; }"));
    auto* text = place(new QLabel(this), 1977, 16, 17, 479, 44);
    text->setTextFormat(Qt::PlainText);
    text->setText(QStringLiteral("You can change a display setting for GP/CH by using \"recommended GP/CH\" that\n"
                                 "Channel Plan Adviser calculates."));
    place(new QLabel(QStringLiteral("GP/CH display setting"), this), 1972, 33, 64, 130, 26);
    m_all = place(new QRadioButton(QStringLiteral("All GP/CH"), this), 1973, 160, 59, 182, 26);
    m_only = place(new QRadioButton(QStringLiteral("Only recommended GP/CH"), this), 1974, 160, 90, 182, 26);
    m_summary = place(new QPushButton(QStringLiteral("recommended GP/CH..."), this), 1971, 344, 89, 151, 26);
    auto* ok = place(new QPushButton(QStringLiteral("OK"), this), 1, 166, 128, 100, 26);
    auto* cancel = place(new QPushButton(QStringLiteral("Cancel"), this), 2, 272, 128, 100, 26);
    ok->setDefault(true);
    // The call is virtual, so naming the base class's slot still runs the accept of this class,
    // which stores the choice.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_summary, &QPushButton::clicked, this, [this] {
        // The opener is optional, and calling an empty std::function would throw.
        if (m_summaryOpener)
            m_summaryOpener(this);
    });
}

int COptGpChDisplaySet::runDialog()
{
    // Read at each opening, since a plan may have been committed since the last one. Without a
    // plan the choice is shown but cannot be changed, so OK hands back the state it was opened
    // with.
    const bool plan = GpChDisplaySetting::HasCommittedPlan();
    m_all->setEnabled(plan);
    m_only->setEnabled(plan);
    m_summary->setEnabled(plan);
    (m_setting.enabled() ? m_only : m_all)->setChecked(true);
    return platform::ModalSeam::exec(*this);
}

void COptGpChDisplaySet::accept()
{
    // The two radio buttons share a parent and exclude each other, so testing one of them is
    // enough.
    m_setting.SetEnabled(m_all->isChecked() ? 0 : 1);
    QDialog::accept();
}

void COptGpChDisplaySet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    theme::fillDialogClient(p, r);
    theme::drawFrame3d(p, r.adjusted(6, 6, -7, -7));
    p.fillRect(r.adjusted(7, 7, -7, -7), kBackground);
}

void COptGpChDisplaySet::setVisible(bool visible)
{
    // Placed whole, by its frame, each time it opens: the dialog's own
    // centring places its client, lower once a window manager has framed it.
    if (visible && !isVisible())
        placement::centreOverOwner(*this);
    // An already visible dialog is not centred again, so it stays where the user has moved it.
    QDialog::setVisible(visible);
}
