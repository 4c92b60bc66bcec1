/*
 * Ends a round of pairing by listing the table entries in state kPaired, including those from
 * earlier rounds of the run. It turns the sheet's Back button into "Continue >" and moves it;
 * OnWizardBack() must restore both before it returns to the channel page.
 */
#include "devconfig/Pairing_Sheet5.h"

#include "devconfig/DevConfigLog.h"
#include "devconfig/PairingSheet.h"
#include "devconfig/PairingTable.h"
#include "platform/AnsiText.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

CPairing_Sheet5::CPairing_Sheet5(PairingSheet& sheet) : PairingPage(sheet, kTemplate)
{
    m_heading = addText(30018, QStringLiteral("The following pairs are established."), 17, 16);
    m_list = addChannelList(30017, 20);
}

void CPairing_Sheet5::OnSetActive()
{
    // Only the pairs made: a channel whose pairing failed is not "established".
    m_list->clear();
    for (const PairingEntry& e : PairingEntriesInUse()) {
        if (e.state != pairing::kPaired)
            continue;
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(1, ChannelLabel(e, true));
        item->setText(2, platform::ansiFieldToString(e.chosenName));
    }
    // Counted before the blank row is added, which would otherwise pass for a pair.
    const bool none = m_list->topLevelItemCount() == 0;
    qCDebug(lcDevConfig, "pairing ended: %d pairs established", int(m_list->topLevelItemCount()));
    if (none)
        new QTreeWidgetItem(m_list);
    m_heading->setText(none ? QStringLiteral("No pair was established.")
                            : QStringLiteral("The following pairs are established."));
    // Finish now occupies Back's usual place, so Back moves to where the hidden Next was.
    m_sheet.BackButton()->move(PairingSheet::kContinuePos);
    m_sheet.BackButton()->setText(QStringLiteral("Continue >"));
    m_sheet.AbortButton()->setEnabled(false);
}

int CPairing_Sheet5::OnWizardBack()
{
    m_sheet.BackButton()->setText(QStringLiteral("< Previous"));
    m_sheet.BackButton()->move(PairingSheet::kBackPos);
    m_sheet.SetActivePage(kChannelPage);
    // The jump is already made, so the sheet must not step back from here.
    return kStay;
}

void CPairing_Sheet5::paintEvent(QPaintEvent* event)
{
    PairingPage::paintEvent(event);
    QPainter p(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    p.setFont(font);
    // Opaque text covers whatever the base class painted behind the caption.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(QColor(37, 37, 37));
    p.setPen(QColor(150, 150, 150));
    // The point is the text's baseline: a top of 47 plus the 12 pixel font gives 59.
    p.drawText(QPoint(26, 47 + 12), QStringLiteral("Pairing List"));
}
