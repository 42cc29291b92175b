#pragma once

#include "label_journal.h"
#include "printing/label_record.h"

#include <memory>

// The labels put on record in the station's journal, written on the labels' thread. The
// journal is opened at the start of the run (and again at a label after a write failed), so
// a catalogue folder the disk will not write to costs the record, never the label.
class JournalRecord : public LabelRecord
{
  public:
    JournalRecord(QString folder, QString stationName, int keepDays);
    ~JournalRecord() override;

    qint64 begin(const LabelJob::Request &request) override;
    void submitted(qint64 entry, int job, const QString &language) override;
    void ended(qint64 entry, const LabelJob::Request &request,
               const LabelJob::Result &result) override;
    void dropped(qint64 entry) override;
    QString takeProblem() override;
    void startRun() override;
    bool tidyStep() override;

    // The journal's entry for a request, as it is written before the label goes out.
    static JournalEntry entryOf(const LabelJob::Request &request, const QString &station);
    // How a label's print ended, and the detail the journal keeps beside it.
    static LabelEnd endOf(LabelJob::Outcome outcome);
    static QString detailOf(const LabelJob::Result &result);

  private:
    LabelJournal *journal();
    void failed(const QString &error);
    void wrote();

    QString m_folder;
    QString m_station;
    int m_keepDays;
    std::unique_ptr<LabelJournal> m_journal;
    QString m_problem;      // not yet told
    bool m_failing = false; // told, and not written since
    bool m_opened = false;  // once by this run: an earlier run's leftovers are ended
};
