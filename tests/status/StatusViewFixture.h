#pragma once
// A status viewer over the status fixture's data manager and stand-ins.
#include "StatusFixture.h"

#include "controls/TabCtrlEx.h"
#include "platform/ModalSeam.h"
#include "model/StatusPageCount.h"
#include "status/StatusViewForm.h"

#include <QLineEdit>
#include <QPushButton>

namespace statustest {

class StatusViewTest : public StatusTest {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        g_statusPageCount = kDefaultStatusPageCount;
        context.groupControl = &groupControl;
        viewer = std::make_unique<CStatusViewForm>(context);
        viewer->resize(1000, 600);
        viewer->show();
    }
    void TearDown() override
    {
        viewer.reset();
        g_statusPageCount = kDefaultStatusPageCount;
        StatusTest::TearDown();
    }

    CTabCtrlEx& tabs() { return *viewer->tabStrip(); }
    QStringList tabTexts()
    {
        QStringList texts;
        for (int i = 0; i < tabs().count(); ++i)
            texts << tabs().tabText(i);
        return texts;
    }
    CQKBBaseForm& viewPage(int index) { return *viewer->FindPage(index); }

    // Answers the page-name dialog with each name in turn (OK after each)
    // until it closes; message boxes are answered with OK. Cancel when the
    // names run out.
    static platform::ModalSeam::Answerer typeNames(QStringList names)
    {
        return [names](QDialog& d) -> int {
            if (d.property("dezText").isValid())
                return 1;
            auto* edit = d.findChild<QLineEdit*>(QStringLiteral("1555"));
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("1"));
            if (!edit || !ok)
                return QDialog::Rejected;
            for (const QString& name : names) {
                edit->setText(name);
                ok->click();
                if (d.result() == QDialog::Accepted)
                    return QDialog::Accepted;
            }
            return QDialog::Rejected;
        };
    }

    StatusGroupControlStandIn groupControl;
    std::unique_ptr<CStatusViewForm> viewer;
};

} // namespace statustest
