/*
 * Lets the user pick one of four regions and writes its code to the configuration, leaving the
 * global region untouched. The dialog's result tells the caller whether to restart: accepted means
 * the key was written and a restart was wanted, rejected covers every other way of closing it.
 */
#include "app/OptRegionSet.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/MessageBox.h"
#include "controls/SaveFailure.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>

namespace {

// The position is the stored code minus one, so Japan is 1 and China 4. Reordering the names would
// change the meaning of saved settings.
const char* const kRegionNames[] = {"Japan", "North America", "Europe", "China"};

} // namespace

QString COptRegionSet::RegionName(int code)
{
    return code >= 1 && code <= kRegionCount ? QString::fromLatin1(kRegionNames[code - 1]) : QString();
}

COptRegionSet::COptRegionSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("211"));
    setWindowTitle(QStringLiteral("Region setting"));
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(260, 145);

    m_region = new QComboBox(this);
    m_region->setObjectName(QStringLiteral("1600"));
    m_region->setGeometry(100, 21, 130, 26);
    // Items are added in code order, so list index 0 stands for code 1.
    for (int code = 1; code <= kRegionCount; ++code)
        m_region->addItem(RegionName(code));
    // A region outside the list selects nothing.
    m_region->setCurrentIndex(g_location >= 1 && g_location <= kRegionCount ? g_location - 1 : -1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(23, 69, 100, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(129, 69, 100, 26);
    connect(ok, &QPushButton::clicked, this, &COptRegionSet::accept);
    connect(cancel, &QPushButton::clicked, this, &COptRegionSet::reject);

    m_configPath = configFilePathIn(platform::programFolder());
}

// Has three outcomes: an unchanged or missing choice rejects, a failed write returns with the
// dialog still open, and a successful write leads to the restart question.
void COptRegionSet::accept()
{
    const QString chosen = m_region->currentText();
    // With nothing selected the text is empty and matches no name, so the code stays 0.
    int code = 0;
    for (int c = 1; c <= kRegionCount; ++c)
        if (chosen == RegionName(c))
            code = c;
    if (code == 0 || code == g_location) {
        reject();
        return;
    }
    // A region that could not be stored would not survive the restart.
    if (!WriteIniKeys(m_configPath, {{QString::fromLatin1(ConfigKey::General), QString::fromLatin1(ConfigKey::Location),
                                      QString::number(code)}}))
        return;
    const int answer = ShowMessageBox(
        QStringLiteral("It is necessary to restart the Dezodazizevedar to reflect a change of region setting.\n"
                       "Do you restart the Dezodazizevedar?\n"
                       "Click Yes to restart now or No if you plan to restart later."),
        QStringLiteral("Region setting"), MsgIconQuestion, MsgButtonsYesNo);
    // Any answer but 1 rejects the dialog, yet the new region stays written and is there at the
    // next start.
    if (answer == 1)
        QDialog::accept();
    else
        reject();
}

void COptRegionSet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(theme::kText);
    p.drawText(QPoint(14, 25 + QFontMetrics(f).ascent()), QStringLiteral("Region"));
}
