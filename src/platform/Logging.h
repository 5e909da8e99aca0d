#pragma once

#include <QLoggingCategory>

// Diagnostics a user or a test can switch on with QT_LOGGING_RULES, e.g. "vorlix.*.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
Q_DECLARE_LOGGING_CATEGORY(lcInstance)
Q_DECLARE_LOGGING_CATEGORY(lcBrowser)
