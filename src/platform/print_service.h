#pragma once

#include "platform/printer_system.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One label's talk with the print system. Every call is bounded in time: once the
// system stops answering, the call fails and every later one fails at once, so a hung
// print server costs one wait, never a frozen station.
class PrintSession
{
  public:
    virtual ~PrintSession() = default;
    // The print queues themselves, without the named-size instances ("<queue>/<name>").
    virtual QStringList queueNames() = 0;
    // Cancels every job in the queue (only the station's own without the operators'
    // right). Nothing is reported: a queue that cannot be purged is left as it is.
    virtual void PurgePrintQueue(const QString &device) = 0;
    // Whether the queue prints now: stopped (disabled, paused) or not taking jobs
    // (rejecting) it would keep or refuse the label.
    enum class QueueState { Ready, Stopped, Rejecting };
    virtual QueueState queueState(const QString &device) = 0;
    // The queue's printing resolution in dots per inch, or 0 when it declares none.
    virtual int resolution(const QString &device) = 0;
    // The paper a job comes out on when it names none (the user's default over the
    // queue's); nothing when neither names a size.
    virtual std::optional<PaperSize> defaultPaper(const QString &device) = 0;
    // Hands a finished PDF document to the queue with the destination's own options, and
    // `media` (a name defaultPaper gave) when they name no paper: a queue whose default
    // is known only to its driver would otherwise put the page on an office sheet. The
    // job's number, or 0 with the system's reason in `error`.
    virtual int submit(const QString &device, const QString &pdfPath, const QString &title,
                       const QString &media, QString *error) = 0;
    // What the queue knows of its printer: whether a driver makes the printer's language
    // from a page (a raw queue passes bytes on as they are), and the printer's IEEE 1284
    // device ID where the system has it ("" otherwise).
    struct QueuePrinter {
        bool hasDriver = true;
        QString deviceId;
        QString deviceUri; // where the queue sends its jobs ("socket://host:9100", "usb://…")
    };
    virtual QueuePrinter queuePrinter(const QString &device) = 0;
    // Hands a file in the printer's own language to the queue, past every filter. The
    // job's number, or 0 with the system's reason in `error`.
    virtual int submitRaw(const QString &device, const QString &path, const QString &title,
                          QString *error) = 0;
    // How a submitted job stands once it has left the queue, or once the service's limit
    // for a label to reach its printer has passed.
    enum class JobEnd {
        Sent,    // every byte went to the printer
        Ended,   // cancelled or aborted in the queue: nothing more will come of it
        Waiting, // the printer has not answered for the service's limit
        Left     // the station stopped waiting (it is closing), the job still queued
    };
    virtual JobEnd awaitJob(int job) = 0;
    // The job's state when awaitJob last saw it, as the print system names it
    // ("completed", "aborted", "canceled", "pending-held", …, "not-found" when the
    // system no longer knows it); "" before.
    virtual QString lastJobState() const { return {}; }
    virtual void cancelJob(int job) = 0;
    // The print system could not be reached, or did not answer in time, during this
    // session.
    virtual bool noAnswer() const = 0;
};

class PrintService
{
  public:
    virtual ~PrintService() = default;
    // A session on the calling thread.
    virtual std::unique_ptr<PrintSession> open() = 0;
    // Every session stops waiting for its job at once, now and later: the station is
    // closing. Any thread may call it.
    virtual void stopWaiting() {}
};
