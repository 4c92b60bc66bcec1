/*
 * Builds and runs a modal three-button question over a list of file names. Names are added first
 * with AddName; Ask then fills the list, runs the dialog and returns what Choose stored. The
 * buttons, Escape and closing the window lead to Choose, so the result is set before the dialog
 * ends.
 */
#include "rfchart/StatusEditorList.h"

#include "controls/DarkTheme.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

CStatusEditorList::CStatusEditorList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("228"));
    setWindowTitle(QStringLiteral("RE Dodev Eduvadad"));
    resize(420, 250);
    auto* text = new QLabel(QStringLiteral("Your edit data are left in RF Chart\nAnalyzer. Do you want to save changes "
                                           "to the following files?"),
                            this);
    text->setObjectName(QString::number(IdText));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setGeometry(80, 22, 320, 44);
    QPalette p = text->palette();
    p.setColor(QPalette::WindowText, QColor(215, 215, 215));
    text->setPalette(p);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IdList));
    m_list->setGeometry(20, 75, 380, 115);
    // Ordinary push buttons, as in the program's other dialogs.
    const auto button = [this](int id, const QString& label, int x, int result) {
        auto* b = new QPushButton(label, this);
        b->setObjectName(QString::number(id));
        b->setGeometry(x, 205, 88, 24);
        connect(b, &QAbstractButton::clicked, this, [this, result] { Choose(result); });
        return b;
    };
    button(IdSave, QStringLiteral("Save"), 116, Save);
    button(IdDontSave, QStringLiteral("Don't save"), 212, DontSave);
    button(IdCancel, QStringLiteral("Cancel"), 308, Cancel);
}

void CStatusEditorList::OnInitDialog()
{
    // Filled afresh from m_names, so asking twice doesn't double the entries.
    m_list->clear();
    int widest = 0;
    const QFontMetrics metrics(m_list->font());
    for (const QString& name : m_names) {
        m_list->addItem(name);
        // Text width plus 3 pixels: names 100 and 140 pixels wide give 143, no names give 0.
        widest = std::max(widest, metrics.horizontalAdvance(name) + 3);
    }
    m_list->setProperty("horizontalExtent", widest);
    if (auto* save = findChild<QWidget*>(QString::number(IdSave)))
        save->setFocus();
}

int CStatusEditorList::Ask()
{
    // Cancel stands until something is chosen, so an earlier answer can't be returned again.
    m_result = Cancel;
    OnInitDialog();
    platform::ModalSeam::exec(*this);
    return m_result;
}

void CStatusEditorList::Choose(int result)
{
    m_result = result;
    // The base class is named outright: a plain reject() would call the override below, which
    // calls Choose again without end.
    if (result == Cancel)
        QDialog::reject();
    else
        accept();
}

void CStatusEditorList::reject() { Choose(Cancel); }

void CStatusEditorList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
    // Read at each paint; if the image can't be loaded, the dialog just shows no icon.
    const QImage image(platform::programFolder() + QStringLiteral("/skin/Main/confirmation.png"));
    if (!image.isNull())
        p.drawImage(QRect(32, 25, 32, 32), image);
}
