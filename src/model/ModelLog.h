#pragma once
// The model's diagnostics: database errors, custom-plan files refused and
// why. Off unless enabled (QT_LOGGING_RULES="dez.model=true"), warnings
// aside. They name what failed, never a setting's value, a path from the
// configuration or a password.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcModel)
