#pragma once
// The program's message boxes. Every message after start-up goes through
// these; they run through platform::ModalSeam so tests can answer them.
#include <QSize>
#include <QString>
#include <cstdint>

class QFont;
class QPaintDevice;

// Icon styles (bits 4..7 of the style value).
enum MsgBoxIcon : int {
    MsgIconNone = 0,
    MsgIconError = 16,       // skin/Main/se.png
    MsgIconQuestion = 32,    // skin/Main/confirmation.png
    MsgIconWarning = 48,     // skin/Main/error.png
    MsgIconInformation = 64, // skin/Main/info.png
};

// Button sets (bits 0..3). ShowSaveMessageBox reads 1 as "Save", "Don't
// save", "Cancel" and 4 as "Save", "Don't save".
enum MsgBoxButtons : int {
    MsgButtonsOk = 0,
    MsgButtonsOkCancel = 1,
    MsgButtonsSaveDontSaveCancel = 1,
    MsgButtonsYesNoCancel = 3,
    MsgButtonsYesNo = 4,
};

// A caught database error: result code, the system's text for it (may be
// empty), source and description.
struct ComError {
    uint32_t code = 0;
    QString message;
    QString source;
    QString description;
};

// 1 for OK/Yes, 2 for Cancel/No/Esc/close box, -1 if no box could be made.
int ShowMessageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet);
// 1 Save/Yes, 0 Don't save/No, 2 Cancel/Esc/close box. Always the question image.
int ShowSaveMessageBox(const QString& text, const QString& caption, int buttonSet);
// "Error Code = %08lx(%s)\n%s\n%s" in an error box captioned with the product name.
void ShowComErrorMessage(const ComError& error);
// The text ShowComErrorMessage shows.
QString ComErrorText(const ComError& error);
// The error object's text for its code when the system has none.
QString ComErrorMessageText(const ComError& error);

// Bounding box of the whole text (line feeds included) in whole pixels,
// truncated; measured for the device when one is given.
QSize MeasureStringSize(const QFont& font, const QString& text, const QPaintDevice* device = nullptr);

namespace msgbox {
// Outer size of a box for a text measured w x h.
QSize boxSize(QSize text, bool ex);
// A box within `room`, the client area its screen leaves it: the measured
// size when that fits, else as much as there is, the text scrolling in an
// area whose bars are `scrollBar` pixels thick.
struct Fit {
    QSize box;
    QSize textArea;
    bool scrolls = false;
};
Fit fitBox(QSize text, bool ex, QSize room, int scrollBar);
// Left edges of n (1..3) buttons 88 wide centred in a box W wide.
int buttonLeft(int boxWidth, int count, int index);
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 21;
constexpr int kButtonBottomOffset = 61; // button top = H - 61
constexpr int kTextTop = 9;
constexpr int kTextRightMargin = 12;
constexpr int kTextAboveButtons = 13; // between the text's bottom and the buttons
constexpr int kScrollBarGap = 4;      // between a scrolled text and its bar
int textLeft(bool ex);
QString iconFile(int iconStyle);       // "" for no image
} // namespace msgbox
