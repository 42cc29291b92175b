#pragma once

#include "label_job.h"

// Where the labels are put on record, on the labels' thread: each one before anything of it
// goes to the print system, then its job, then how it ended. A record that cannot be
// written never keeps a label from printing; it says so once through takeProblem.
class LabelRecord
{
  public:
    virtual ~LabelRecord() = default;
    // Once, at the start of the run and before any label: the record readied (an earlier
    // run's leftovers ended), so that no label pays for it.
    virtual void startRun() {}
    // A small piece of upkeep between labels; true while more is left.
    virtual bool tidyStep() { return false; }
    // A new label (or `request.entry` again, a kept label sent once more); its entry, 0
    // when it could not be written.
    virtual qint64 begin(const LabelJob::Request &request) = 0;
    virtual void submitted(qint64 entry, int job, const QString &language) = 0;
    virtual void ended(qint64 entry, const LabelJob::Request &request,
                       const LabelJob::Result &result) = 0;
    // A kept label the operator gave up.
    virtual void dropped(qint64 entry) = 0;
    // What went wrong with the record since it was last asked, in the operator's words;
    // "" when nothing did, or when it was said already and nothing has changed since.
    virtual QString takeProblem() = 0;
};
