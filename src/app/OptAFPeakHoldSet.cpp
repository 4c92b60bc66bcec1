/*
 * Builds a fixed-size dialog with two drop-down lists, filled from the globals for the AF peak
 * hold and the RF level unit. Nothing changes while it is open; OK compares each chosen text with
 * its global and, where they differ, sets the global and writes the matching ini key. A new unit
 * also makes the recorder panes redraw, after the global has been set.
 */
#include "app/OptAFPeakHoldSet.h"

#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "controls/SaveFailure.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>

namespace {

QFont captionFont()
{
    QFont f(QStringLiteral("Arial"));
    // A pixel size keeps the captions in step with the fixed pixel geometry of the lists.
    f.setPixelSize(12);
    return f;
}

} // namespace

COptAFPeakHoldSet::COptAFPeakHoldSet(CMainFrame* frame, QWidget* parent)
    : QDialog(parent ? parent : frame), m_frame(frame)
{
    setObjectName(QStringLiteral("209"));
    setWindowTitle(QStringLiteral("Other settings"));
    setWindowIcon(QApplication::windowIcon());
    setFixedSize(300, 180);

    m_peakHold = new QComboBox(this);
    m_peakHold->setObjectName(QStringLiteral("1595"));
    m_peakHold->setGeometry(140, 21, 130, 26);
    m_peakHold->addItems({QStringLiteral("2sec"), QStringLiteral("HOLD")});
    // Only a stored 1 selects HOLD. With a value such as 5 the list shows 2sec, and OK then stores
    // 0, because 5 differs from 0.
    m_peakHold->setCurrentIndex(g_afPeakHold == 1 ? 1 : 0);

    m_rfUnit = new QComboBox(this);
    m_rfUnit->setObjectName(QStringLiteral("1596"));
    m_rfUnit->setGeometry(140, 56, 130, 26);
    m_rfUnit->addItems({QStringLiteral("dBuVemf"), QStringLiteral("dBm")});
    m_rfUnit->setCurrentIndex(g_rfLevelUnit == 1 ? 1 : 0);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(43, 104, 100, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(149, 104, 100, 26);
    connect(ok, &QPushButton::clicked, this, &COptAFPeakHoldSet::accept);
    connect(cancel, &QPushButton::clicked, this, &COptAFPeakHoldSet::reject);

    m_configPath = configFilePathIn(platform::programFolder());
}

void COptAFPeakHoldSet::accept()
{
    const QString general = QString::fromLatin1(ConfigKey::General);
    const QString hold = m_peakHold->currentText();
    // -1 stands for no change. With a global of 0, choosing HOLD gives 1 and a write, while 2sec
    // leaves -1 and skips it.
    int newHold = -1;
    if (hold == QLatin1String("2sec") && g_afPeakHold != 0)
        newHold = 0;
    else if (hold == QLatin1String("HOLD") && g_afPeakHold != 1)
        newHold = 1;
    if (newHold >= 0) {
        g_afPeakHold = std::uint8_t(newHold);
        WriteIniKeys(m_configPath,
                     {{general, QString::fromLatin1(ConfigKey::AFPeakHoldSetting), QString::number(newHold)}});
    }

    const QString unit = m_rfUnit->currentText();
    int newUnit = -1;
    if (unit == QLatin1String("dBuVemf") && g_rfLevelUnit != 0)
        newUnit = 0;
    else if (unit == QLatin1String("dBm") && g_rfLevelUnit != 1)
        newUnit = 1;
    // The unit has its own test, so changing only the peak hold causes no redraw.
    if (newUnit >= 0) {
        g_rfLevelUnit = std::uint8_t(newUnit);
        WriteIniKeys(m_configPath,
                     {{general, QString::fromLatin1(ConfigKey::TheUnitofRFLevelSetting), QString::number(newUnit)}});
        // The charts draw their scales in the unit: the live one first.
        if (m_frame)
            for (int id : {pane::ZuRadavOrevize, pane::ReDodevEduvadad})
                if (RecorderPane* recorder = m_frame->paneServices().Recorder(id))
                    recorder->RedrawCharts();
    }
    QDialog::accept();
}

void COptAFPeakHoldSet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
    p.setFont(captionFont());
    p.setPen(theme::kText);
    // Drawing text at a point places its baseline there, so adding the ascent makes 25 and 60 the
    // tops of the captions.
    const int ascent = QFontMetrics(p.font()).ascent();
    p.drawText(QPoint(14, 25 + ascent), QStringLiteral("AF peak hold setting"));
    p.drawText(QPoint(14, 60 + ascent), QStringLiteral("The unit of RF level"));
}
