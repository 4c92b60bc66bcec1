#pragma once
// The program's dark look: Fusion style with a dark palette, Arial text.
#include <QColor>

class QApplication;
class QPainter;
class QRect;

namespace theme {

inline const QColor kBackground{37, 37, 37};   // dialogs and static texts
inline const QColor kEditBackground{22, 22, 22}; // edit fields and lists
inline const QColor kText{215, 215, 215};
inline const QColor kDisabledText{128, 128, 128};
inline const QColor kSelection{0, 120, 216};
inline const QColor kFrameLight{62, 62, 62};
inline const QColor kFrameDark{22, 22, 22};
inline const QColor kIndicatorOutline{128, 128, 128}; // radio buttons and check boxes
inline const QColor kFocusOutline{90, 170, 255};       // the focus frame of standard controls
// The band along a dialog's edge, outside its panels.
constexpr int kDialogBand = 6;

// Called once at start, before any window is created.
void applyDarkTheme(QApplication& app);

// A 3-D frame: light top and left edges, dark bottom and right ones.
void drawFrame3d(QPainter& painter, const QRect& frame);
// A dialog's client area before its panels are drawn: black between them,
// the band of kDialogBand pixels along the edge in the face's colour.
void fillDialogClient(QPainter& painter, const QRect& client);
// A device-process dialog's face: the client filled as above, the 3-D frame
// 6 pixels inside the edge and the panel 7 pixels inside it.
void drawDialogFace(QPainter& painter, const QRect& client);

// How well one colour reads on another, as accessibility guidelines measure
// it: 1 for the same colour up to 21 for black on white. Text wants 4.5, the
// parts of a control (a focus mark, a frame) 3.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace theme
