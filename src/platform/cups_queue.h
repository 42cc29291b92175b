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

} // namespace CupsQueue
