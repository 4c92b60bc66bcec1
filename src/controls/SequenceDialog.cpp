#include "controls/SequenceDialog.h"

#include "controls/MessageBox.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QPointer>

#include <utility>
#include <vector>

int SequenceDialog::Run()
{
    m_running = true;
    int code = platform::ModalSeam::exec(*this);
    // Stepped aside: hiding left the modal loop, which runs again for the
    // rest of the sequence unless a box's answer ended it.
    while (std::exchange(m_aside, false)) {
        m_comingBack = true;
        code = m_finished ? result() : exec();
        m_comingBack = false;
    }
    m_running = false;
    return code;
}

void SequenceDialog::done(int code)
{
    m_finished = true;
    QDialog::done(code);
}

void SequenceDialog::RunAside(const std::function<void()>& box)
{
    std::vector<QPointer<SequenceDialog>> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = dynamic_cast<SequenceDialog*>(w);
        if (!d || !d->isVisible())
            continue;
        if (d->m_running) {
            // Leaves its modal loop once the calling step is over; Run shows it again.
            d->m_aside = true;
            d->hide();
        } else if (!d->isModal()) {
            // Shown by its driver's first record: nothing runs it.
            d->m_finished = false;
            d->hide();
            shown.emplace_back(d);
        }
        // A modal run that is not ours would end on hiding: it stays.
    }
    box();
    for (const QPointer<SequenceDialog>& d : shown)
        if (d && !d->m_finished) {
            d->m_comingBack = true;
            d->show();
            d->m_comingBack = false;
        }
}

int SequenceDialog::MessageAside(const QString& text, const QString& caption, int iconStyle, int buttonSet)
{
    int answer = 0;
    RunAside([&] { answer = ShowMessageBox(text, caption, iconStyle, buttonSet); });
    return answer;
}
