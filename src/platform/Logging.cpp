/*
 * Defines the three logging categories; by default only warnings and worse show.
 */
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcStartup, "vorlix.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstance, "vorlix.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcBrowser, "vorlix.browser", QtWarningMsg)
