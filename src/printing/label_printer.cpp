/*
 * Prints labels one after another on a thread of its own and reports each result on the thread
 * this object lives on. print(), dropped() and the tidying queue their work on m_worker, whose
 * event loop runs it in order, so the job and the record are not used by two calls at once. After
 * stop(), labels not yet begun are given up. A label that ends in NoAnswer or Unsent can also end
 * others that were already asked for.
 */
#include "label_printer.h"

#include "platform/print_service.h"

#include <QThread>

namespace
{
LabelJob::Result givenUpResult(LabelJob::Outcome outcome, const QString &device)
{
    LabelJob::Result result;
    result.outcome = outcome;
    result.device = device;
    return result;
}
} // namespace

LabelPrinter::LabelPrinter(PrintService &service, std::unique_ptr<LabelRecord> record,
                           QObject *parent)
    : QObject(parent), m_job(std::make_unique<LabelJob>(service)), m_record(std::move(record)),
      m_thread(new QThread(this)), m_worker(new QObject), m_service(service)
{
    m_thread->setObjectName(QStringLiteral("labels"));
    // The worker has no parent, since an object with one cannot be moved to another thread; the
    // thread's finished signal deletes it instead.
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    // Queued before the constructor returns, hence ahead of any label: the record has started its
    // run when the first begin() comes.
    if (m_record)
        QMetaObject::invokeMethod(
            m_worker,
            [this] {
                m_record->startRun();
                tellRecordProblem();
                tidyLater();
            },
            Qt::QueuedConnection);
}

// One step at a time, each an event of its own on the labels' thread: a label pressed
// meanwhile waits for one small step at most.
void LabelPrinter::tidyLater()
{
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            // The chain of steps ends when tidyStep() returns false or stop() has been called.
            if (!m_stopping && m_record->tidyStep())
                tidyLater();
        },
        Qt::QueuedConnection);
}

LabelPrinter::~LabelPrinter()
{
    m_thread->quit();
    // Queued calls use this object's members, so the thread must have ended before they are
    // destroyed. The wait has no time limit.
    m_thread->wait();
}

void LabelPrinter::print(const LabelJob::Request &request)
{
    // Numbers the labels in the order they are asked for, so that printOrGiveUp() can tell those
    // asked before a failure from those after it.
    const int serial = ++m_lastAsked;
    QMetaObject::invokeMethod(
        m_worker,
        [this, request, serial] {
            const LabelJob::Result result = run(request, serial);
            QMetaObject::invokeMethod(
                this,
                [this, request, result] {
                    // Counted before the signal, so a slot already finds this label among those
                    // told.
                    ++m_told;
                    emit printed(request, result);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void LabelPrinter::stop()
{
    // Set before the wait is cut short, so the labels behind the one now waiting find it and are
    // given up.
    m_stopping = true;
    m_service.stopWaiting();
}

void LabelPrinter::dropped(const QList<qint64> &entries)
{
    QMetaObject::invokeMethod(
        m_worker,
        [this, entries] {
            if (!m_record)
                return;
            for (qint64 entry : entries)
                m_record->dropped(entry);
            tellRecordProblem();
        },
        Qt::QueuedConnection);
}

void LabelPrinter::tellRecordProblem()
{
    const QString problem = m_record->takeProblem();
    if (!problem.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, problem] { emit recordProblem(problem); }, Qt::QueuedConnection);
}

// Each label is on record before anything of it goes out, and its end after.
LabelJob::Result LabelPrinter::run(const LabelJob::Request &request, int serial)
{
    const qint64 entry = m_record ? m_record->begin(request) : 0;
    LabelJob::Result result = printOrGiveUp(request, serial, entry);
    result.entry = entry;
    if (m_record) {
        m_record->ended(entry, request, result);
        tellRecordProblem();
    }
    return result;
}

LabelJob::Result LabelPrinter::printOrGiveUp(const LabelJob::Request &request, int serial,
                                             qint64 entry)
{
    if (m_stopping)
        return givenUpResult(LabelJob::Outcome::Discarded, request.device);
    // If labels 5 and 6 were asked for while 4 was being tried and 4 ends in NoAnswer,
    // m_giveUpThrough is 6: both are given up untried, and 7 gets a new try. After Unsent, only
    // labels for the same device are given up.
    const bool givenUp =
        serial <= m_giveUpThrough &&
        (m_givenUpFor == LabelJob::Outcome::NoAnswer || request.device == m_givenUpDevice);
    if (givenUp)
        return givenUpResult(m_givenUpFor, request.device);
    LabelJob::Submitted submitted;
    // With no entry to note the job under, `submitted` stays empty.
    if (m_record && entry)
        submitted = [this, entry](int job, const QString &language) {
            m_record->submitted(entry, job, language);
        };
    LabelJob::Result result = m_job->print(request, submitted);
    if (result.outcome == LabelJob::Outcome::NoAnswer ||
        result.outcome == LabelJob::Outcome::Unsent) {
        // Read once the attempt is over, so labels asked for during its wait are covered too.
        m_giveUpThrough = m_lastAsked;
        m_givenUpFor = result.outcome;
        m_givenUpDevice = request.device;
    }
    return result;
}
