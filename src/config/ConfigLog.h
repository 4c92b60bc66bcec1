#pragma once
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcConfig) // "dez.config": configuration values refused, and why
