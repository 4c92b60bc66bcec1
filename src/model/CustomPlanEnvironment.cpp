#include "model/CustomPlanEnvironment.h"

#include "platform/ModalSeam.h"

#include <QMessageBox>

CustomPlanEnvironment& customPlanEnvironment()
{
    static CustomPlanEnvironment environment;
    return environment;
}

int CustomPlanMessageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet)
{
    if (customPlanEnvironment().messageBox)
        return customPlanEnvironment().messageBox(text, caption, iconStyle, buttonSet);
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setProperty("dezText", text);
    box.setProperty("dezCaption", caption);
    box.setProperty("dezIcon", iconStyle);
    const int answer = platform::ModalSeam::exec(box);
    platform::ModalSeam::record({text, caption, iconStyle, answer});
    return 1;
}
