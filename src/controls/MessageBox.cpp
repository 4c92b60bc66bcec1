/*
 * Builds, runs and records the program's modal message boxes, and does the arithmetic that sizes
 * them. The Show functions make a box on the stack, let its setup fill it, and pass it to runBox,
 * which executes it through platform::ModalSeam and records the answer. A database error is first
 * turned into text and then takes the same path. The msgbox functions keep no state: MsgBoxBase
 * feeds them the size from MeasureStringSize and places its controls by what they return.
 */
#include "controls/MessageBox.h"

#include "controls/CustomMsgBox.h"
#include "controls/CustomMsgBoxEx.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

QWidget* boxOwner()
{
    // A dialog already open is preferred as owner, so the new box belongs to it and not to a
    // window it blocks. With no active window either, the owner is null.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

template <class Box>
int runBox(Box& box, const QString& text, const QString& caption, int icon)
{
    box.setProperty("dezText", text);
    box.setProperty("dezCaption", caption);
    box.setProperty("dezIcon", icon);
    QList<QPushButton*> shown = box.template findChildren<QPushButton*>();
    // The box is not on screen yet, so isVisible would be false for every button; isHidden is
    // already false for those told to show.
    shown.removeIf([](const QPushButton* b) { return b->isHidden(); });
    // findChildren follows the order of creation, so the record is sorted to list the labels as
    // read from left to right.
    std::sort(shown.begin(), shown.end(), [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
    QStringList buttons;
    for (const QPushButton* b : shown)
        buttons << b->text();
    const int result = platform::ModalSeam::exec(box);
    platform::ModalSeam::record({text, caption, icon, result, buttons});
    return result;
}

} // namespace

int ShowMessageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet)
{
    CCustomMsgBox box(boxOwner());
    box.setup(text, caption, iconStyle, buttonSet);
    // Only the icon bits are recorded: a style of 0x31 becomes 48, MsgIconWarning.
    return runBox(box, text, caption, iconStyle & 0xF0);
}

int ShowSaveMessageBox(const QString& text, const QString& caption, int buttonSet)
{
    CCustomMsgBoxEx box(boxOwner());
    box.setup(text, caption, buttonSet);
    return runBox(box, text, caption, MsgIconQuestion);
}

QString ComErrorMessageText(const ComError& error)
{
    QString message = error.message;
    // One closing line break is dropped so that the bracket in ComErrorText stays on the same
    // line. A message of nothing else becomes empty and falls through to the code.
    if (message.endsWith(QLatin1String("\r\n")))
        message.chop(2);
    if (!message.isEmpty())
        return message;
    // Codes in the interface range carry a number of their own.
    if (error.code >= 0x80040200u && error.code <= 0x8004FFFFu)
        return QStringLiteral("IDispatch error #%1").arg(error.code - 0x80040200u);
    // Without a message, 0x80004005 gives "Unknown error 0x80004005", while 0x80040205 gives
    // "IDispatch error #5" above.
    return QStringLiteral("Unknown error 0x") + QString::number(error.code, 16).toUpper();
}

QString ComErrorText(const ComError& error)
{
    // The three texts go in with a single arg call, so a percent sign and digit inside one of them
    // is not taken for a placeholder. Code 5 is padded to 00000005.
    return QStringLiteral("Error Code = %1(%2)\n%3\n%4")
        .arg(error.code, 8, 16, QLatin1Char('0'))
        .arg(ComErrorMessageText(error), error.source, error.description);
}

void ShowComErrorMessage(const ComError& error)
{
    ShowMessageBox(ComErrorText(error), QStringLiteral("Dezodazizevedar"), MsgIconError, MsgButtonsOk);
}

QSize MeasureStringSize(const QFont& font, const QString& text, const QPaintDevice* device)
{
    if (text.isEmpty())
        return {0, 0};
    QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    // The huge rectangle and the lack of a wrap flag mean that only line feeds break the text.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text);
    return {static_cast<int>(std::trunc(box.width())), static_cast<int>(std::trunc(box.height()))};
}

namespace msgbox {

// A text of 100 x 14 gives 231 x 112, or 383 x 112 with ex: both minimums apply. One of 200 x 50
// gives 281 x 139 without ex.
QSize boxSize(QSize text, bool ex)
{
    const int width = ex ? std::max(text.width(), 300) + 83 : std::max(text.width(), 150) + 81;
    return {width, std::max(text.height() + 89, 112)};
}

int textLeft(bool ex) { return ex ? 71 : 69; }

Fit fitBox(QSize text, bool ex, QSize room, int scrollBar)
{
    const QSize measured = boxSize(text, ex);
    if (measured.width() <= room.width() && measured.height() <= room.height())
        return {measured, {text.width(), text.height() + 6}, false};
    // A bar across takes height, a bar down takes width: either may bring the other.
    const int barWidth = scrollBar + kScrollBarGap;
    bool down = measured.height() > room.height();
    bool across = false;
    QSize wanted = measured;
    // The second pass lets a bar found in the first claim its space. With text 400 x 1000, room
    // 490 x 600 and bars of 17, the width of 481 fits at first; the bar down makes it 502, which
    // brings the bar across, and the second pass adds its 17 to the height.
    for (int pass = 0; pass < 2; ++pass) {
        wanted = boxSize({text.width() + (down ? barWidth : 0), text.height() + (across ? scrollBar : 0)}, ex);
        down = wanted.height() > room.height();
        across = wanted.width() > room.width();
    }
    const QSize smallest = boxSize({}, ex);
    // The smallest box wins over the room, so in a tiny room the result can be larger than `room`.
    const QSize box(std::max(std::min(wanted.width(), room.width()), smallest.width()),
                    std::max(std::min(wanted.height(), room.height()), smallest.height()));
    const int widest = box.width() - textLeft(ex) - kTextRightMargin;
    const int areaTop = kButtonBottomOffset + kTextAboveButtons + kTextTop;
    return {box, {std::min(text.width() + (down ? barWidth : 0), widest), box.height() - areaTop}, true};
}

// In a box 383 wide c is 147: three buttons start at 50, 147 and 244, two at 89 and 205. Any other
// count gets the centre position.
int buttonLeft(int boxWidth, int count, int index)
{
    const int c = (boxWidth - kButtonWidth) / 2;
    if (count == 2)
        return index == 0 ? c - 58 : c + 58;
    if (count == 3)
        return c + (index - 1) * 97;
    return c;
}

QString iconFile(int iconStyle)
{
    switch (iconStyle & 0xF0) {
    case MsgIconError: return QStringLiteral("skin//Main//se.png");
    case MsgIconQuestion: return QStringLiteral("skin//Main//confirmation.png");
    case MsgIconWarning: return QStringLiteral("skin//Main//error.png");
    case MsgIconInformation: return QStringLiteral("skin//Main//info.png");
    default: return {};
    }
}

} // namespace msgbox

