#pragma once
// The model's logging categories. Their debug lines are off unless enabled
// (QT_LOGGING_RULES="dez.model.debug=true"). They name what failed, never a
// setting's value, a path from the configuration or a password.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcModel) // "dez.model": database errors
Q_DECLARE_LOGGING_CATEGORY(lcFiles) // "dez.files": custom-plan files refused, and why
