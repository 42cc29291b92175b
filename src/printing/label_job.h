#pragma once

#include "label.h"
#include "label_composition.h"
#include "label_outcome.h"
#include "platform/print_service.h"
#include "platform/socket_printer/printer_state.h"
#include "printer_language.h"

#include <QImage>
#include <functional>
#include <optional>

// One label for the current line, down one pipeline: the slot's queue made ready (looked
// up, emptied, asked whether it prints), the label composed, its language chosen and its
// printer asked how it stands, the label written (and read back first), then handed over
// and waited for. Each stage answers with its outcome; the job keeps nothing from one
// label to the next but what the printer object keeps (PrinterMemory). Nothing is asked
// and nothing is shown; any failure after the purge throws the label away. The job ends
// when the label has reached the printer (or could not), so the next label's purge never
// finds this one still waiting. Runs on any one thread at a time.
class LabelJob
{
  public:
    using Outcome = LabelOutcome;

    // What the job reads at the press.
    struct Request {
        Label::Inputs inputs;
        int slot = 0;
        QString device;   // the slot's printer ("" when none is stored)
        QString logoPath; // "" for no logo
        int barcodeSizeIndex = 0;
        PrinterLanguage language; // the slot's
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

    explicit LabelJob(PrintService &service) : m_service(service) {}

    Result print(const Request &request, const Submitted &submitted = {});

  private:
    void sendComposed(PrintSession &session, const Request &request, const ComposedLabel &label,
                      const Submitted &submitted, Result &result);

    PrintService &m_service;
    PrinterMemory m_printer;
};
