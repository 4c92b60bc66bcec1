#pragma once
// What the grid needs of the main frame. The frame installs itself; until
// then (and in tests) the text is only kept here.
#include <QString>

class XListFrameServices {
public:
    virtual ~XListFrameServices() = default;
    virtual void SetPropertyListEditText(const QString& text) = 0;

    // The installed frame, or none.
    static XListFrameServices* instance();
    static void install(XListFrameServices* frame);
    // Hands the text to the installed frame and keeps the last one.
    static void setPropertyListEditText(const QString& text);
    static QString lastPropertyListEditText();
};
