/*
 * Takes a label through the print session: the queue is checked and emptied, the printer language
 * chosen, a network printer asked for faults, and the file submitted and waited for. The steps
 * share no state of their own; the caller runs them in turn and stops on an outcome or fault. A
 * job that the wait leaves unfinished is cancelled before its outcome is returned.
 */
#include "label_delivery.h"

#include "common/logging.h"
#include "languages/label_language.h"

namespace LabelDelivery
{
namespace
{

// Turns the end of the wait into an outcome. Sent and Ended jobs have left the queue by
// themselves; Left and Waiting ones are still there and must be cancelled, or the label could
// print after its failure was reported.
LabelOutcome awaitPrinted(PrintSession &session, const QString &device, int job)
{
    switch (session.awaitJob(job)) {
    case PrintSession::JobEnd::Sent:
        return LabelOutcome::Printed;
    case PrintSession::JobEnd::Ended:
        qCWarning(lcPrinting, "Label job %d on %s ended in the queue unprinted", job,
                  qPrintable(device));
        return LabelOutcome::Ended;
    case PrintSession::JobEnd::Left:
        // Left behind by a station that closed, it would come out some time later.
        session.cancelJob(job);
        qCWarning(lcPrinting, "Label job %d on %s cancelled: the station is closing", job,
                  qPrintable(device));
        return LabelOutcome::Discarded;
    case PrintSession::JobEnd::Waiting:
        break;
    }
    // Left in the queue it would come out whenever the device is back, long after the
    // operator was told it did not.
    session.cancelJob(job);
    qCWarning(lcPrinting, "Label job %d on %s not taken by the device in time; cancelled", job,
              qPrintable(device));
    return LabelOutcome::Unsent;
}

} // namespace

std::optional<LabelOutcome> prepareQueue(PrintSession &session, const QString &device, int slot)
{
    const bool installed = !device.isEmpty() && session.queueNames().contains(device);
    // Tested before `installed` is trusted: a print system that did not answer would otherwise be
    // reported as a missing printer.
    if (session.noAnswer())
        return LabelOutcome::NoAnswer;
    if (!installed) {
        qCInfo(lcPrinting, "No label: slot %d has no installed printer (\"%s\")", slot,
               qPrintable(device));
        return LabelOutcome::NoPrinter;
    }
    // The purge comes before the state is asked, so old jobs are cleared even from a queue that
    // then turns out to be stopped or rejecting.
    session.PurgePrintQueue(device);
    // A label sent to a queue that keeps or refuses it would not come out now, or would
    // come out later behind the operator's back.
    switch (session.queueState(device)) {
    case PrintSession::QueueState::Stopped:
        return LabelOutcome::Stopped;
    case PrintSession::QueueState::Rejecting:
        return LabelOutcome::Rejecting;
    case PrintSession::QueueState::Ready:
        break;
    }
    return std::nullopt;
}

PrinterLanguage languageOf(PrinterLanguage slotLanguage, const PrintSession::QueuePrinter &printer,
                           const QString &device)
{
    // A language set on the slot wins over both the driver and the device ID, even on a queue that
    // has a driver.
    if (!slotLanguage.isAutomatic())
        return slotLanguage;
    if (printer.hasDriver)
        return PrinterLanguage::driver();
    if (const std::optional<PrinterLanguage> named =
            PrinterLanguages::fromDeviceId(printer.deviceId))
        return *named;
    qCInfo(lcPrinting,
           "The raw queue %s does not say its printer's language: the operator is asked",
           qPrintable(device));
    // The default value is the automatic language, which tells the caller that the choice is still
    // open.
    return {};
}

PrinterState::Fault askPrinter(const QString &device, const QString &deviceUri,
                               const LabelLanguage &language)
{
    constexpr int kAnswerMs = 700;
    const QByteArray question = language.statusQuestion();
    // No socket address means the printer is not reached over the network in a way that can be
    // asked; like an empty question, that counts as no fault.
    const std::optional<std::pair<QString, int>> address = PrinterState::socketAddress(deviceUri);
    if (question.isEmpty() || !address)
        return PrinterState::Fault::None;
    // The lambda holds `language` by reference, so the language must live until the call returns.
    const std::optional<PrinterState::Fault> fault = PrinterState::ask(
        question, [&language](const QByteArray &answer) { return language.statusAnswer(answer); },
        address->first, address->second, kAnswerMs);
    if (!fault)
        qCInfo(lcPrinting, "The printer of %s did not say how it stands; the label is sent",
               qPrintable(device));
    else if (*fault != PrinterState::Fault::None)
        qCWarning(lcPrinting, "The printer of %s cannot print now (fault %d); the label is kept",
                  qPrintable(device), int(*fault));
    // Silence becomes None and the label goes out; only a fault the printer itself reports holds
    // it back.
    return fault.value_or(PrinterState::Fault::None);
}

Sent submit(PrintSession &session, const QString &device, const LabelFile &file,
            const Submitted &submitted)
{
    Sent sent;
    QString error;
    sent.job =
        file.raw ? session.submitRaw(device, file.path, QStringLiteral("Etiket"), &error)
                 : session.submit(device, file.path, QStringLiteral("Etiket"), file.media, &error);
    if (sent.job == 0) {
        sent.outcome =
            LabelOutcomes::discard("the queue %1 did not take the label: %2", device, error);
        return sent;
    }
    // Called before the wait and on the same thread, so the caller knows the job number while the
    // job is still pending, and a slow callback delays the wait.
    if (submitted)
        submitted(sent.job, file.language);
    sent.outcome = awaitPrinted(session, device, sent.job);
    // Read after the wait, when the session has followed the job to its end or given it up.
    sent.jobState = session.lastJobState();
    return sent;
}

} // namespace LabelDelivery
