#pragma once

#include "common/design.h"
#include "label.h"
#include "platform/print_service.h"
#include "platform/socket_printer/printer_state.h"
#include "printer_language.h"

#include <QImage>
#include <functional>
#include <optional>

struct LabelPage;
class SettingsStore;

// One label for the current line: the slot's printer is looked up, its queue emptied,
// and the page composed and sent. Nothing is asked and nothing is shown; any failure
// after the purge throws the page away. The job ends when the label has reached the
// printer (or could not), so the next label's purge never finds this one still waiting.
// Runs on any one thread at a time.
class LabelJob
{
  public:
    enum class Outcome {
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

    // What the job reads at the press.
    struct Request {
        Label::Inputs inputs;
        int slot = 0;
        QString device;   // the slot's printer ("" when none is stored)
        QString logoPath; // "" for no logo
        int barcodeSizeIndex = 0;
        PrinterLanguage language = PrinterLanguage::Automatic; // the slot's
        // The journal's entry of a label kept and now sent again (0: a new label), and of
        // the label this one is a copy of (0: none).
        qint64 entry = 0;
        qint64 copyOf = 0;
    };

    struct Result {
        Outcome outcome = Outcome::NoPrinter;
        QString device;
        std::optional<QImage> logo; // as the job loaded it, for the main window's picture box
        PrinterState::Fault fault = PrinterState::Fault::None; // with PrinterFault
        int job = 0;      // the print system's job, 0 when none was made
        QString jobState; // the job's last state there ("completed", "aborted", …)
        QString language; // what it was sent in ("PDF", "TSPL", …), "" when not sent
        qint64 entry = 0; // the journal's entry of the label (0: not written)
    };

    // Told on the job's thread as soon as the print system has the label: its job
    // number and the language it went in.
    using Submitted = std::function<void(int job, const QString &language)>;

    // Whether the page was composed (the logo loaded, the barcode made), printed or not.
    static bool pageComposed(Outcome outcome);

    // The request of a press: the slot's printer and the logo as the settings hold them.
    static Request requestAtPress(const SettingsStore &settings, const Label::Inputs &inputs,
                                  int currentSlot, int barcodeSizeIndex);

    explicit LabelJob(PrintService &service);

    Result print(const Request &request, const Submitted &submitted = {});

  private:
    Outcome compose(PrintSession &session, const Request &request);
    Outcome printPdf(PrintSession &session, const QString &device, const LabelPage &page,
                     const QString &code);
    Outcome printInLanguage(PrintSession &session, const QString &device, const LabelPage &page,
                            const QString &code, PrinterLanguage language,
                            const QString &deviceUri);
    static PrinterLanguage languageOf(const Request &request,
                                      const PrintSession::QueuePrinter &printer);
    static PrinterState::Fault askPrinter(const QString &device, const QString &deviceUri,
                                          PrinterLanguage language);
    Outcome waitUntilPrinted(PrintSession &session, const QString &device, int job,
                             PrinterLanguage language);

    PrintService &m_service;
    // As the printer object keeps them between jobs: the size value of the last size
    // given and the font.
    Label::BarcodeSize m_size;
    QString m_printerFont = Design::kArial; // the font a printer starts with
    std::optional<QImage> m_logo;
    PrinterState::Fault m_fault = PrinterState::Fault::None; // of the label being printed
    Submitted m_submitted;                                   // of the label being printed
    int m_job = 0;
    QString m_jobState;
    QString m_language;
};
