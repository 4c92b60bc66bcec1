#pragma once
// The original dialogs give each window's size with its caption and its thin
// frame; here a dialog's size is its client area alone, so it is made
// smaller by those, or its client would end in a band its panels never
// cover.
#include <QSize>

namespace platform {

inline constexpr int kDialogFrameWidth = 3; // each side
inline constexpr int kDialogCaptionHeight = 23;

constexpr QSize dialogClientSize(QSize window)
{
    return {window.width() - 2 * kDialogFrameWidth, window.height() - kDialogCaptionHeight - 2 * kDialogFrameWidth};
}

} // namespace platform
