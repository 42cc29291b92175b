/*
 * Logs why a label was refused and returns Discarded, for callers to pass on.
 */
#include "label_outcome.h"

#include "common/logging.h"

namespace LabelOutcomes
{

LabelOutcome discard(const char *why, const QString &a, const QString &b)
{
    QString text = QString::fromUtf8(why);
    // QString::arg() warns when it finds no placeholder, so the text decides how many values go
    // in.
    if (text.contains(QLatin1String("%2")))
        text = text.arg(a, b);
    else if (text.contains(QLatin1String("%1")))
        text = text.arg(a);
    qCWarning(lcPrinting, "Label discarded: %s", qPrintable(text));
    return LabelOutcome::Discarded;
}

} // namespace LabelOutcomes
