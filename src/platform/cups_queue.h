#pragma once

#include <QString>

// The CUPS queue of a printer: what the label job needs beyond Qt's printing.
namespace CupsQueue
{

// Cancels every job in the printer's queue. CUPS lets only operators (the lpadmin group)
// cancel other users' jobs; without that right the station's own jobs are cancelled one
// by one. Nothing is reported: a queue that cannot be purged is left as it is.
void PurgePrintQueue(const QString &deviceName);

// The queue's printing resolution in dots per inch (from its default printer-resolution),
// or 0 when it declares none (a raw queue).
int resolution(const QString &deviceName);

// Hands a finished document to the printer's queue with the destination's own options
// (the user's defaults over the queue's), as the print command does. False with `error`
// when the scheduler did not take it.
bool printFile(const QString &deviceName, const QString &path, const QString &title,
               QString *error);

} // namespace CupsQueue
