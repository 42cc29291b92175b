/*
 * Takes one label from a request to a job in the print queue, in stages that can each end it with
 * an outcome of their own. print() readies the queue, composes the label and hands it to
 * sendComposed(), which settles the language, asks the printer, writes the file and submits it.
 * The stages fill in one shared Result as they go, so a label that ends early still carries the
 * logo or the fault found by then.
 */
#include "label_job.h"

#include "common/logging.h"
#include "label_delivery.h"
#include "label_output.h"
#include "languages/label_language.h"

#include <QTemporaryDir>

bool LabelJob::pageComposed(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Printed:
    case Outcome::Discarded:
    case Outcome::Unsent:
    case Outcome::Ended:
    case Outcome::DoesNotFit:
    case Outcome::Unreadable:
        return true;
    case Outcome::PrinterFault:
    case Outcome::LanguageUnknown:
    case Outcome::NoPrinter:
    case Outcome::NoAnswer:
    case Outcome::Stopped:
    case Outcome::Rejecting:
        return false;
    }
    // The switch has no default, so a compiler can warn when a new outcome is not sorted above;
    // this line is for values outside the enumeration.
    return false;
}

LabelJob::Result LabelJob::print(const Request &request, const Submitted &submitted)
{
    Result result;
    result.device = request.device;
    std::unique_ptr<PrintSession> session = m_service.open();
    // A value here ends the label before anything is composed; an empty optional means the queue
    // is ready.
    if (const std::optional<Outcome> notReady =
            LabelDelivery::prepareQueue(*session, request.device, request.slot)) {
        result.outcome = *notReady;
    } else if (const std::optional<ComposedLabel> label = composeLabel(
                   request.inputs, request.logoPath, request.barcodeSizeIndex, m_printer)) {
        result.logo = label->logo;
        sendComposed(*session, request, *label, submitted, result);
    } else {
        result.outcome = Outcome::Discarded;
    }
    // Looked at last, whichever branch ran: a timeout replaces the outcome, while job, jobState
    // and language stay as sendComposed() left them.
    if (session->noAnswer()) {
        qCWarning(lcPrinting, "No label: the print scheduler did not answer in time");
        result.outcome = Outcome::NoAnswer;
    }
    return result;
}

void LabelJob::sendComposed(PrintSession &session, const Request &request,
                            const ComposedLabel &label, const Submitted &submitted, Result &result)
{
    const QString &device = request.device;
    // What the queue says of its printer, asked once: the language "Otomatik" stands for,
    // and where a network printer is asked how it stands.
    const PrintSession::QueuePrinter printer =
        request.language.isDriver() ? PrintSession::QueuePrinter{} : session.queuePrinter(device);
    if (session.noAnswer()) {
        result.outcome = Outcome::NoAnswer;
        return;
    }
    const PrinterLanguage language = LabelDelivery::languageOf(request.language, printer, device);
    if (language.isAutomatic()) {
        result.outcome = Outcome::LanguageUnknown;
        return;
    }
    // Null when the label goes through the queue's driver: the printer is then not asked how it
    // stands, and the label is written as a PDF page.
    const LabelLanguage *written = language.written();
    if (written) {
        result.fault = LabelDelivery::askPrinter(device, printer.deviceUri, *written);
        if (result.fault != PrinterState::Fault::None) {
            result.outcome = Outcome::PrinterFault;
            return;
        }
    }
    // The folder and the file in it are deleted when this function returns, so submit() has to be
    // called within this scope.
    QTemporaryDir spool;
    if (!spool.isValid()) {
        result.outcome = LabelOutcomes::discard("no temporary folder for the label of %1", device);
        return;
    }
    const LabelOutput output = written
                                   ? writeInLanguage(session, device, label, *written, spool.path())
                                   : writeForDriver(session, device, label, spool.path());
    if (!output.file) {
        result.outcome = output.outcome;
        return;
    }
    const LabelDelivery::Sent sent =
        LabelDelivery::submit(session, device, *output.file, submitted);
    result.outcome = sent.outcome;
    result.job = sent.job;
    result.jobState = sent.jobState;
    // Without a job the language stays empty, as for a label that was not sent.
    if (sent.job != 0)
        result.language = output.file->language;
}
