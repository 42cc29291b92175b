#pragma once

#include "journal/label_journal.h"
#include "printing/label_job.h"

#include <QList>
#include <QObject>
#include <QString>

class LabelJournal;
class LabelPrinter;
class PrintService;
class PrinterSystem;
class SettingsStore;
class StationChoices;

// The station's labels: each printed on the current slot's printer as the operator
// pressed for it, on the labels' own thread and on record in the journal; a label a
// printer would not take kept until the operator says the fault is cleared (or asked
// which language the printer speaks); a label of the journal printed again as a copy;
// what did not come out told in the operator's words.
class StationLabels : public QObject
{
    Q_OBJECT
  public:
    struct Parts {
        const SettingsStore &settings;
        StationChoices &choices;
        PrinterSystem &printers;
        PrintService &printService;
        QString catalogueFolder; // the journal lies beside the catalogue
    };

    explicit StationLabels(Parts parts, QObject *parent = nullptr);

    // A label of the sale line's inputs.
    void print(const Label::Inputs &inputs);
    // A label of the journal to print again (`entry` 0: today's last label that came out):
    // a copy of a label that came out (or that came out since as another), printed
    // unchanged; or a sale that never came out, which is a new sale and goes through the
    // press's checks. Missing, told, when the journal has no such label.
    struct Reprint {
        enum Kind { Missing, Copy, NewSale } kind = Missing;
        JournalEntry entry;
        qint64 copyOf = 0;
    };
    Reprint reprintOf(qint64 entry);
    // The copy, as the record has it.
    void printCopy(const Reprint &copy);
    // The labels kept (labelHeld, languageAsked): printed now, each once, in their order;
    // or given up.
    void printHeld();
    void dropHeld();
    int held() const { return int(m_held.size()); }
    // The language of the printer of `slot`, as the operator answered: stored for the
    // slot, and the labels kept for it printed in it.
    void chooseSlotLanguage(int slot, PrinterLanguage language);

    // Labels on their way to a printer; stop() ends it all (see LabelPrinter::stop).
    int waiting() const;
    void stop();

  signals:
    void labelPrinted(const LabelJob::Request &request, const LabelJob::Result &result);
    void labelHeld(const QString &text);
    void languageAsked(int slot, const QString &device);
    // What the operator is told of a label that did not come out, or of a label that
    // cannot be found again.
    void operatorMessage(const QString &text);
    // The labels' record cannot be written (told once; the labels go on printing).
    void recordProblem(const QString &text);

  private:
    void send(LabelJob::Request request);
    void done(const LabelJob::Request &request, const LabelJob::Result &result);
    static QString labelMessage(const LabelJob::Request &request, const LabelJob::Result &result);
    static QString faultMessage(const QString &device, PrinterState::Fault fault);
    static qint64 copyOf(const LabelJournal &journal, const JournalEntry &found);

    Parts m_parts;
    LabelPrinter *m_printer;
    QList<LabelJob::Request> m_held; // labels a printer would not take, in order
};
