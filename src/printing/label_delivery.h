#pragma once

#include "label_outcome.h"
#include "label_output.h"
#include "platform/print_service.h"
#include "platform/socket_printer/printer_state.h"
#include "printer_language.h"

#include <QString>
#include <functional>
#include <optional>

// The label's way through the print system, each step with its outcome in its answer:
// the slot's queue made ready, the language it speaks, how its printer stands, and the
// file handed over and waited for.
namespace LabelDelivery
{

// The queue looked up, emptied and asked whether it prints now. Nothing when the label
// may go; otherwise why not (NoAnswer, NoPrinter, Stopped, Rejecting).
std::optional<LabelOutcome> prepareQueue(PrintSession &session, const QString &device, int slot);

// The slot's language; "Otomatik" is the driver where the queue has one, else the
// language the printer's device ID names; Otomatik when nothing tells (a raw queue of a
// printer that says nothing of itself): the operator is asked.
PrinterLanguage languageOf(PrinterLanguage slotLanguage, const PrintSession::QueuePrinter &printer,
                           const QString &device);

// A network printer is asked how it stands, in the language's own question; one that
// keeps quiet, a language without a question and a printer on another connection are not
// taken for a fault.
PrinterState::Fault askPrinter(const QString &device, const QString &deviceUri,
                               const LabelLanguage &language);

// Told on the job's thread as soon as the print system has the label.
using Submitted = std::function<void(int job, const QString &language)>;

struct Sent {
    LabelOutcome outcome = LabelOutcome::Discarded;
    int job = 0;      // 0 when the queue took nothing
    QString jobState; // the job's last state there
};
// Hands the file to the queue and waits until the printer has it, or cancels it.
Sent submit(PrintSession &session, const QString &device, const LabelFile &file,
            const Submitted &submitted);

} // namespace LabelDelivery
