/*
 * Defines the log categories and the helper that logs a failure while handing back its operator
 * text.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcApp, "velmora.app")
Q_LOGGING_CATEGORY(lcCatalogue, "velmora.catalogue")
Q_LOGGING_CATEGORY(lcSettings, "velmora.settings")
Q_LOGGING_CATEGORY(lcSale, "velmora.sale")
Q_LOGGING_CATEGORY(lcPrinting, "velmora.printing")
Q_LOGGING_CATEGORY(lcKeypad, "velmora.keypad")
Q_LOGGING_CATEGORY(lcKeyboard, "velmora.keyboard")
Q_LOGGING_CATEGORY(lcPlatform, "velmora.platform")

QString toOperator(const QLoggingCategory &(*category)(), const QString &said,
                   const QString &detail)
{
    // The macro calls `category` itself, so pass lcSale, not lcSale().
    qCWarning(category, "%s [%s]", qPrintable(said), qPrintable(detail));
    return said;
}
