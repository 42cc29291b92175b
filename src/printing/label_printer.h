#pragma once

#include "label_job.h"
#include "label_record.h"

#include <QObject>
#include <atomic>
#include <memory>

class QThread;

// The labels of the station, printed one at a time in the order they were asked for, on
// a thread of their own: a print system that is slow or does not answer never holds the
// window. Each label has reached its printer before the next one starts, so an operator
// faster than the printer loses none to the next label's purge. When the print system or
// the printer does not answer, the labels already waiting behind that one are not
// printed either (the operator was told about them all at once), so nothing comes out
// later behind the operator's back.
class LabelPrinter : public QObject
{
    Q_OBJECT
  public:
    // `record` (may be null) is used on the labels' thread only.
    explicit LabelPrinter(PrintService &service, std::unique_ptr<LabelRecord> record = {},
                          QObject *parent = nullptr);
    ~LabelPrinter() override; // waits for the label being printed

    void print(const LabelJob::Request &request);
    // Labels asked for whose outcome has not been told yet.
    int waiting() const { return m_lastAsked - m_told; }
    // Labels not yet begun are not printed; the one being printed is cancelled at once
    // unless its printer has taken it already (the station is closing).
    void stop();
    // Kept labels the operator gave up: put on record as such.
    void dropped(const QList<qint64> &entries);

  signals:
    void printed(const LabelJob::Request &request, const LabelJob::Result &result);
    // The labels' record could not be written (said once until it can be again).
    void recordProblem(const QString &text);

  private:
    LabelJob::Result run(const LabelJob::Request &request, int serial);
    LabelJob::Result printOrGiveUp(const LabelJob::Request &request, int serial, qint64 entry);
    void tellRecordProblem();
    void tidyLater();

    std::unique_ptr<LabelJob> m_job;       // used on the thread only
    std::unique_ptr<LabelRecord> m_record; // the thread's
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // lives on the thread
    PrintService &m_service;
    std::atomic<int> m_lastAsked{0};
    int m_told = 0; // the window thread's
    std::atomic_bool m_stopping{false};
    // The thread's: labels up to this one are not printed, for this reason (a printer
    // that does not answer: only the labels for it).
    int m_giveUpThrough = 0;
    LabelJob::Outcome m_givenUpFor = LabelJob::Outcome::NoAnswer;
    QString m_givenUpDevice;
};
