#pragma once

#include "label_composition.h"
#include "label_outcome.h"
#include "platform/print_service.h"

#include <QString>
#include <optional>

class LabelLanguage;

// A label as the queue will get it: a file in the job's spool folder.
struct LabelFile {
    QString path;
    bool raw = false; // the printer's own language, past every filter; else a PDF page
    QString media;    // the paper named with a PDF page ("" for none)
    QString language; // "PDF", "TSPL", …
};

// The writer's end: the file, or the outcome that ends the label before it is sent.
struct LabelOutput {
    std::optional<LabelFile> file;
    LabelOutcome outcome = LabelOutcome::Discarded; // without a file
};

// The label laid out on the queue's paper at its resolution, read back as the cash desk
// will read it (a label that does not read as its code is never sent), then written into
// `folder`: as a PDF page for the queue's driver, or as the printer's own dots in
// `language`.
LabelOutput writeForDriver(PrintSession &session, const QString &device, const ComposedLabel &label,
                           const QString &folder);
LabelOutput writeInLanguage(PrintSession &session, const QString &device,
                            const ComposedLabel &label, const LabelLanguage &language,
                            const QString &folder);
