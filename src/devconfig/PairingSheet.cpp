/*
 * Runs a modal wizard whose pages sit in a stack and are addressed by index. Run() activates the
 * first page; after that Back and Next ask the active page's handler, and its answer, or a jump
 * the page makes itself, decides which index comes next. SetActivePage() calls the new page's
 * OnSetActive(), where a page can adapt the shared buttons. Finish and Abort set m_closing before
 * they end the dialog, and nothing resets it, so a sheet serves one run.
 */
#include "devconfig/PairingSheet.h"

#include "controls/DarkTheme.h"
#include "controls/Skin.h"
#include "devconfig/PairingPage.h"
#include "platform/ModalSeam.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

PairingSheet::PairingSheet(DeviceFrame& frame, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_frame(frame)
{
    setWindowTitle(QStringLiteral("Pairing Wizard"));
    // 530 x 397 is the window with its frame; the face inside it is the
    // background picture's 526 x 370, so no band is left unpainted below it.
    setFixedSize(kFaceWidth, kFaceHeight);
    const QRect area = parent ? parent->window()->geometry()
                              : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                  : QRect(0, 0, kFaceWidth, kFaceHeight));
    move(area.center() - QPoint(kFaceWidth / 2, kFaceHeight / 2));
    QPalette p = palette();
    p.setColor(QPalette::Window, theme::kBackground);
    p.setColor(QPalette::WindowText, theme::kText);
    setPalette(p);
    m_background = skin::loadBitmap(kBackgroundBitmap);
    m_stack = new QStackedWidget(this);
    m_stack->setGeometry(7, 7, 507, 314);
    const auto button = [this](const QString& text, int id, QRect r) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    // The sheet's own button ids.
    m_back = button(QStringLiteral("< Previous"), 12323, QRect(kBackPos, QSize(100, 26)));
    m_next = button(QStringLiteral("Next >"), 12324, QRect(318, 332, 100, 26));
    m_abort = button(QStringLiteral("Abort"), 2, QRect(424, 332, 90, 26));
    // Finish has the same rectangle as Back, so a page showing both must move Back;
    // CPairing_Sheet5 puts it at kContinuePos, which is free because Next is hidden while Finish
    // shows.
    m_finish = button(QStringLiteral("Finish"), 12325, QRect(kBackPos, QSize(100, 26)));
    QFont font(QStringLiteral("Arial"));
    // A cell height of 15: the characters themselves are about 12 pixels.
    font.setPixelSize(12);
    for (QPushButton* b : {m_back, m_next, m_abort, m_finish})
        b->setFont(font);
    connect(m_back, &QPushButton::clicked, this, [this] { onBack(); });
    connect(m_next, &QPushButton::clicked, this, [this] { onNext(); });
    connect(m_abort, &QPushButton::clicked, this, [this] { onAbort(); });
    connect(m_finish, &QPushButton::clicked, this, [this] {
        m_closing = true;
        done(QDialog::Accepted);
    });
    m_finish->hide();
}

int PairingSheet::Run()
{
    // The first page is activated here and not in AddPage(), which CPairingWizard calls from its
    // constructor, so OnSetActive() meets a complete sheet.
    if (m_active < 0 && !m_pages.empty())
        SetActivePage(0);
    return platform::ModalSeam::exec(*this);
}

void PairingSheet::AddPage(PairingPage* page)
{
    m_pages.push_back(page);
    m_stack->addWidget(page);
}

void PairingSheet::SetWizardButtons(int flags)
{
    // Example: kBack | kFinish is 5, which enables Back, shows Finish and hides Next; kBack alone
    // leaves Next visible but disabled.
    m_flags = flags;
    m_back->setEnabled(flags & kBack);
    const bool finish = flags & kFinish;
    m_finish->setVisible(finish);
    m_next->setVisible(!finish);
    m_next->setEnabled(flags & kNext);
}

void PairingSheet::SetActivePage(int index)
{
    // Ignoring an index out of range keeps the sheet on its page when Back is granted on the first
    // page or Next on the last.
    if (index < 0 || index >= PageCount())
        return;
    m_active = index;
    m_stack->setCurrentIndex(index);
    Page(index)->OnSetActive();
    update();
}

void PairingSheet::GoToLastPage()
{
    // The flags go first, so the last page's OnSetActive() can still change the buttons.
    SetWizardButtons(FinalButtons());
    m_abort->setEnabled(false);
    SetActivePage(LastPage());
}

void PairingSheet::onBack()
{
    const int index = m_active;
    // The handler may have jumped to another page itself; stepping from the old index would then
    // undo the jump.
    if (Page(index)->OnWizardBack() == PairingPage::kGoOn && m_active == index)
        SetActivePage(index - 1);
}

void PairingSheet::onNext()
{
    const int index = m_active;
    if (Page(index)->OnWizardNext() == PairingPage::kGoOn && m_active == index)
        SetActivePage(index + 1);
}

void PairingSheet::onAbort()
{
    if (!m_abort->isEnabled() || m_closing)
        return;
    if (Page(m_active)->OnQueryCancel()) {
        m_closing = true;
        done(QDialog::Rejected);
    }
}

// Escape is Abort; the title bar has no close box.
void PairingSheet::keyPressEvent(QKeyEvent* event)
{
    // The base class does not get the key, so its own handling of Escape and Enter is bypassed.
    event->accept();
    if (event->key() == Qt::Key_Escape)
        onAbort();
}

void PairingSheet::reject()
{
    // A close request from the window system also arrives here and is ignored unless Finish or
    // Abort has set m_closing.
    if (m_closing)
        QDialog::reject();
}

void PairingSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), theme::kBackground);
    if (!m_background.isNull())
        p.drawImage(QRect(0, 0, kFaceWidth, kFaceHeight), m_background);
}
