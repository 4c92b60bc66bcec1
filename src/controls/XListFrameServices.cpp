/*
 * Stores the property list's edit text before passing it to the installed frame, so the last text
 * can be read even while no frame is installed.
 */
#include "controls/XListFrameServices.h"

namespace {
XListFrameServices* g_frame = nullptr;
QString g_lastText;
} // namespace

XListFrameServices* XListFrameServices::instance() { return g_frame; }
void XListFrameServices::install(XListFrameServices* frame) { g_frame = frame; }

void XListFrameServices::setPropertyListEditText(const QString& text)
{
    g_lastText = text;
    if (g_frame)
        g_frame->SetPropertyListEditText(text);
}

QString XListFrameServices::lastPropertyListEditText() { return g_lastText; }
