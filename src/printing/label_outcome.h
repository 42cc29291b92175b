#pragma once

#include <QString>

// How one label ended, whichever stage of its way ended it.
enum class LabelOutcome {
    NoPrinter, // no device for the slot, or not installed: nothing touched
    Printed,
    Discarded,      // the queue was purged, the page thrown away
    NoAnswer,       // the print system did not answer in time: nothing printed
    Stopped,        // the queue is stopped: purged, nothing sent
    Rejecting,      // the queue takes no jobs: purged, nothing sent
    Unsent,         // the printer did not answer: the job cancelled
    Ended,          // the job was cancelled or aborted in the queue before it printed
    DoesNotFit,     // the label cannot fit readably on the queue's paper: nothing sent
    Unreadable,     // the label as it would come out does not read as its code: not sent
    PrinterFault,   // the printer says it cannot print now (paper out, head open): kept
    LanguageUnknown // a raw queue whose printer's language nothing tells: kept, asked
};

namespace LabelOutcomes
{
// The label was refused for a reason the log gives; the operator sees nothing of it.
LabelOutcome discard(const char *why, const QString &a = {}, const QString &b = {});
} // namespace LabelOutcomes
