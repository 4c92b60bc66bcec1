/*
 * Gives the custom-plan dialogs their common frame, controls and key handling. A derived
 * constructor adds panels, labels, buttons and perhaps the source list, and installs the key
 * filter once its controls exist. The panel and list helpers only record rectangles, which
 * paintEvent later draws beneath the child controls. The filter sees a key before the control it
 * was sent to and can drop it or replace it.
 */
#include "fileviews/CustomToolDialog.h"

#include "controls/DarkTheme.h"
#include "controls/XListCtrlChPlan.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QString kTextStyle = QStringLiteral("color: rgb(215, 215, 215); background: transparent;");

} // namespace

// The size is fixed before a derived class adds its controls, because the helpers below compute
// positions from width() and height() and nothing lays the controls out again.
CustomToolDialog::CustomToolDialog(int templateId, const QString& caption, QSize clientSize, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(templateId));
    setWindowTitle(caption);
    setFixedSize(clientSize);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
}

QLabel* CustomToolDialog::addStatic(int id, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::number(id));
    // Plain text keeps Qt from reading markup into a string that happens to contain tags.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(kTextStyle);
    label->setGeometry(rect);
    return label;
}

QPushButton* CustomToolDialog::addButton(int id, const QString& text, const QRect& rect)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    button->setGeometry(rect);
    // Enter is this dialog's to handle (see the key filter), never a default button's.
    button->setAutoDefault(false);
    return button;
}

QPushButton* CustomToolDialog::addBottomButton(int id, const QString& text, int fromRight)
{
    // In a dialog 300 wide and 136 high, fromRight 236 gives x 64 and 124 gives x 176, so two
    // buttons of 108 stand 4 pixels apart at y 98.
    return addButton(id, text, QRect(width() - fromRight, height() - 38, 108, 26));
}

void CustomToolDialog::addContentAndButtonPanels()
{
    addPanel(QRect(6, 6, width() - 13, height() - 58));
    addPanel(QRect(6, height() - 46, width() - 13, 39));
}

CXListCtrlChPlan* CustomToolDialog::addSourceList(int top)
{
    auto* list = new CXListCtrlChPlan(true, this);
    list->setObjectName(QStringLiteral("1072"));
    list->setGeometry(17, top, width() - 34, 146);
    // drawRect puts its right and bottom lines one pixel past the rectangle's size, so only the
    // left and top edges are moved. A list at x 17 and 486 wide ends at pixel 502, and the frame
    // runs from 16 to 503.
    m_frame = list->geometry().adjusted(-1, -1, 0, 0);
    list->painter().SetGridLines(true);
    list->SetRowHeight(24);
    list->HideHorizontalScrollBar();
    list->SetBkColor(kListBackground);
    // A disabled header takes no mouse input, so the columns cannot be resized by dragging.
    list->horizontalHeader()->setEnabled(false);
    list->InsertColumn(0, QStringLiteral("Receiver model"), Qt::AlignLeft, 110);
    list->InsertColumn(1, QStringLiteral("src"), Qt::AlignLeft, list->width() - 110);
    list->InsertColumn(2, QString(), Qt::AlignLeft, 36);
    return list;
}

void CustomToolDialog::insertSourceRow(CXListCtrlChPlan& list, int row, const QString& name)
{
    list.InsertItem(row, name, xlist::kEnabledText, xlist::kEnabledBack);
    for (int c = 0; c < list.GetColumnCount(); ++c)
        list.SetCellColors(row, c, xlist::kEnabledText, xlist::kEnabledBack);
}

void CustomToolDialog::installKeyFilter(EnterKey enter)
{
    // The children are collected once, here, so a control created after this call is not filtered.
    // Call it last, when the dialog is complete.
    m_enter = enter;
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CustomToolDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_F4 && key->modifiers().testFlag(Qt::AltModifier)))
        return true;
    // With AsDefault this branch is skipped and Enter travels on to QDialog, which clicks the
    // default button.
    if (m_enter == EnterKey::AsSpace && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // The focused control gets a Space instead, so Enter presses the focused button.
        QKeyEvent space(event->type(), Qt::Key_Space, key->modifiers() & ~Qt::KeypadModifier, QStringLiteral(" "),
                        key->isAutoRepeat());
        // sendEvent returns only after delivery, so the event may live on the stack. The Space
        // passes through this filter again and falls to the last return, so it does not loop.
        // Releases are translated like presses because a button clicks when Space is released.
        QApplication::sendEvent(watched, &space);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CustomToolDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::fillDialogClient(p, rect());
    for (const QRect& panel : m_panels) {
        p.fillRect(panel, theme::kBackground);
        p.setPen(theme::kFrameDark);
        p.drawLine(panel.topLeft(), panel.topRight());
        p.drawLine(panel.topLeft(), panel.bottomLeft());
        p.setPen(theme::kFrameLight);
        p.drawLine(panel.bottomLeft(), panel.bottomRight());
        p.drawLine(panel.topRight(), panel.bottomRight());
    }
    // The frame stays null in a dialog that never called addSourceList.
    if (!m_frame.isNull()) {
        p.setPen(Qt::black);
        p.drawRect(m_frame);
    }
}

void setLightText(QWidget& control)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, theme::kText);
    control.setPalette(palette);
}

QString fileNameOfPath(const QString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so a bare name has cut -1 and is returned
    // whole. For "C:/out\a.src" the backslash at 6 wins over the slash at 2, leaving "a.src".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}
