#pragma once
// The next dialog a journey drives: a `Dialog`, run modally while `steps`
// act in it as the operator would; `opened` tells that it came. Another
// dialog in its place is a failure, answered 0.
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

template <class Dialog>
std::function<int(QDialog&)> DriveDialog(std::function<void(Dialog&)> steps, bool* opened = nullptr)
{
    return [steps = std::move(steps), opened](QDialog& d) {
        auto* dialog = dynamic_cast<Dialog*>(&d);
        EXPECT_NE(dialog, nullptr) << "another dialog came: " << d.windowTitle().toStdString();
        if (!dialog)
            return 0;
        if (opened)
            *opened = true;
        QTimer::singleShot(0, dialog, [steps, dialog] { steps(*dialog); });
        return d.exec();
    };
}
