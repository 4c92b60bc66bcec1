#pragma once
// The frame's diagnostics (files refused at read time), off by default:
// QT_LOGGING_RULES="dez.app=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
