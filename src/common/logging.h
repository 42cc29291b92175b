#pragma once

#include <QLoggingCategory>

// One category per subsystem, so an installer can turn each on or off
// (QT_LOGGING_RULES="velmora.printing.debug=true") and find its lines in the journal.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcCatalogue)
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcSale)
Q_DECLARE_LOGGING_CATEGORY(lcPrinting)
Q_DECLARE_LOGGING_CATEGORY(lcKeypad)
Q_DECLARE_LOGGING_CATEGORY(lcKeyboard)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

// What the operator reads is Turkish; a library's or the system's own words (SQLite,
// libzip, the file system) go to the log beside it. Logs both, returns `said`.
QString toOperator(const QLoggingCategory &(*category)(), const QString &said,
                   const QString &detail);
