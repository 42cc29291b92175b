/*
 * Sends labels to the printer and turns each result into a signal for the session. A request built
 * from the operator's choices passes through send() to the LabelPrinter, whose printed signal
 * comes back into done(). There a printer fault or an unknown language puts the request into
 * m_held, and other outcomes are told in words or passed over in silence. printHeld(), dropHeld()
 * and chooseSlotLanguage() empty that list. Printing from the journal takes two steps: reprintOf()
 * finds and sorts the entry, then printCopy() prints one sorted as a copy.
 */
#include "station_labels.h"

#include "journal/journal_record.h"
#include "journal/label_journal.h"
#include "journal/station_identity.h"
#include "platform/printer_system.h"
#include "printing/label_printer.h"
#include "settings/settings_store.h"
#include "station/station_choices.h"

// m_parts has to stay declared before m_printer: members are initialised in declaration order, and
// the printer's arguments read m_parts after the move. Parts holds references, so the settings,
// choices, printers and print service must outlive this object.
StationLabels::StationLabels(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)),
      m_printer(new LabelPrinter(
          m_parts.printService,
          std::make_unique<JournalRecord>(m_parts.catalogueFolder,
                                          StationIdentity::name(m_parts.settings),
                                          StationIdentity::keepDays(m_parts.settings)),
          this))
{
    connect(m_printer, &LabelPrinter::printed, this, &StationLabels::done);
    connect(m_printer, &LabelPrinter::recordProblem, this, &StationLabels::recordProblem);
}

// The slot's printer becomes current at the press, the operator's choice; a label that
// ends later never changes the current printer (the operator may have chosen another).
void StationLabels::send(LabelJob::Request request)
{
    // A slot without a printer leaves the current printer as it is, yet its request still goes to
    // print(), so its result can reach done() like the others.
    if (!request.device.isEmpty())
        m_parts.printers.makeCurrent(request.device);
    m_printer->print(request);
}

void StationLabels::print(const Label::Inputs &inputs)
{
    send(m_parts.choices.labelRequest(inputs));
}

// What a label printed again from the record is a copy of: a copy of a copy is a copy of
// the label the customer bought with; a label that never came out is printed as a label
// of its own (the sale counts once it comes out), unless it came out since as one.
qint64 StationLabels::copyOf(const LabelJournal &journal, const JournalEntry &found)
{
    // With entry 12: if it is itself a copy of 7, the answer is 7; if it came out, 12; if it
    // failed but came out later as 15, 15; otherwise 0, which reprintOf() turns into NewSale.
    if (found.copyOf)
        return found.copyOf;
    if (LabelEnds::printed(found.end))
        return found.id;
    const std::optional<JournalEntry> since = journal.printedAgainAfter(found.id, found.code);
    return since ? since->id : 0;
}

StationLabels::Reprint StationLabels::reprintOf(qint64 entry)
{
    QString error;
    const std::unique_ptr<LabelJournal> journal =
        LabelJournal::open(m_parts.catalogueFolder, LabelJournal::Mode::Read, &error);
    // A journal that did not open and an entry that is not there both give an empty result, so
    // both end as Missing. The null test must come first, as the other branches dereference the
    // journal.
    const std::optional<JournalEntry> found = !journal ? std::nullopt
                                              : entry  ? journal->entry(entry)
                                                       : journal->lastPrinted(QDate::currentDate());
    if (!found) {
        emit operatorMessage(entry
                                 ? QStringLiteral("Bu etiket kayıtta bulunamadı; basılmadı.")
                                 : QStringLiteral("Bugün basılmış, tekrar basılacak etiket yok."));
        return {};
    }
    const qint64 original = copyOf(*journal, *found);
    return {original ? Reprint::Copy : Reprint::NewSale, *found, original};
}

void StationLabels::printCopy(const Reprint &copy)
{
    // The sale's values come from the record, so the line the operator is keying stays untouched.
    // The slot and barcode size are those chosen now, not those of the first printing.
    Label::Inputs inputs;
    inputs.salesperson = copy.entry.salesperson;
    inputs.salespersonIndex = copy.entry.salespersonIndex;
    inputs.quantity = copy.entry.quantity;
    inputs.price = copy.entry.price;
    inputs.item = copy.entry.itemName;
    inputs.barkod = copy.entry.itemCode;
    LabelJob::Request request = m_parts.choices.labelRequest(inputs);
    request.copyOf = copy.copyOf;
    send(request);
}

void StationLabels::printHeld()
{
    // The list is emptied before the first print, because done() appends to m_held again when a
    // label meets another fault; such a label then waits for the next call. Printing bypasses
    // send(), so the current printer does not change.
    const QList<LabelJob::Request> held = std::exchange(m_held, {});
    for (const LabelJob::Request &request : held)
        m_printer->print(request);
}

void StationLabels::dropHeld()
{
    QList<qint64> entries;
    // These are the journal ids that done() saved into the kept requests.
    for (const LabelJob::Request &request : std::exchange(m_held, {}))
        entries << request.entry;
    m_printer->dropped(entries);
}

void StationLabels::chooseSlotLanguage(int slot, PrinterLanguage language)
{
    m_parts.choices.storeSlotLanguage(slot, language.settingText());
    // A held request carries the language it was made with, so storing the new one does not reach
    // it. Requests of other slots, or with a language already set, keep theirs.
    for (LabelJob::Request &request : m_held)
        if (request.slot == slot && request.language.isAutomatic())
            request.language = language;
    printHeld();
}

int StationLabels::waiting() const
{
    return m_printer->waiting();
}

void StationLabels::stop()
{
    // m_held is left as it is here, which is why StationSession::stopWork() calls dropHeld()
    // first.
    m_printer->stop();
}

void StationLabels::done(const LabelJob::Request &request, const LabelJob::Result &result)
{
    LabelJob::Request kept = request;
    kept.entry = result.entry; // sent again, it stays the same label on record
    // The label joins m_held before the signal goes out, so a receiver that asks held() already
    // counts it.
    if (result.outcome == LabelJob::Outcome::PrinterFault) {
        m_held << kept;
        emit labelHeld(faultMessage(result.device, result.fault));
    } else if (result.outcome == LabelJob::Outcome::LanguageUnknown) {
        m_held << kept;
        emit languageAsked(request.slot, request.device);
    } else if (const QString said = labelMessage(request, result); !said.isEmpty()) {
        emit operatorMessage(said);
    }
    // Sent for every outcome, not just a label that came out, and last: the session then checks
    // whether work has ended, and a label just held must count as work.
    emit labelPrinted(request, result);
}

// What the operator is told of a label that did not come out; "" when it did, or when
// the slot has no printer at all (nothing was asked of one).
QString StationLabels::labelMessage(const LabelJob::Request &request,
                                    const LabelJob::Result &result)
{
    const QString again = QStringLiteral("\nYazıcıyı denetleyip yeniden Yazdır'a dokunun.");
    switch (result.outcome) {
    case LabelJob::Outcome::NoAnswer:
        return QStringLiteral("Yazıcı sunucusu yanıt vermiyor; etiket basılmadı.") + again;
    case LabelJob::Outcome::Stopped:
        return QStringLiteral("%1 yazıcısı durdurulmuş; etiket basılmadı.").arg(result.device) +
               again;
    case LabelJob::Outcome::Rejecting:
        return QStringLiteral("%1 yazıcısı iş kabul etmiyor; etiket basılmadı.")
                   .arg(result.device) +
               again;
    case LabelJob::Outcome::Unsent:
        return QStringLiteral("%1 yazıcısı yanıt vermiyor; etiket basılmadı.").arg(result.device) +
               again;
    case LabelJob::Outcome::Ended:
        return QStringLiteral("%1 yazıcısında etiket iptal edildi; etiket basılmadı.")
                   .arg(result.device) +
               again;
    case LabelJob::Outcome::DoesNotFit:
        // The retry line is left out here and for Unreadable, since the remedy is another size or
        // paper, not another press.
        return QStringLiteral("Etiket %1 yazıcısının kağıdına okunur biçimde sığmıyor; etiket "
                              "basılmadı.\nYazıcıya daha geniş etiket takın ya da Barkod "
                              "Boyut'tan küçük barkod seçin.")
            .arg(result.device);
    case LabelJob::Outcome::Unreadable:
        return QStringLiteral("Etiket %1 yazıcısında okunur çıkmayacaktı: barkodu okunmadı; "
                              "etiket basılmadı.\nBarkod Boyut'tan başka bir barkod boyutu "
                              "seçin ya da yazıcının kağıdını denetleyin.")
            .arg(result.device);
    case LabelJob::Outcome::NoPrinter:
        if (request.device.isEmpty())
            return {};
        return QStringLiteral("%1 yazıcısı bulunamadı; etiket basılmadı.").arg(request.device) +
               again;
    case LabelJob::Outcome::Printed:
    case LabelJob::Outcome::Discarded:
    case LabelJob::Outcome::PrinterFault: // asked about, with its label kept
    // done() handles this outcome and PrinterFault before it asks for a message; they are listed
    // so that the switch names them.
    case LabelJob::Outcome::LanguageUnknown:
        return {};
    }
    return {};
}

QString StationLabels::faultMessage(const QString &device, PrinterState::Fault fault)
{
    // This general wording stays for None. Each text keeps one %1, filled at the end: PaperOut on
    // "P1" begins "P1 yazıcısının kağıdı bitmiş; etiket gönderilmedi".
    QString state = QStringLiteral("%1 yazıcısı şu an yazdıramıyor");
    switch (fault) {
    case PrinterState::Fault::PaperOut:
        state = QStringLiteral("%1 yazıcısının kağıdı bitmiş");
        break;
    case PrinterState::Fault::HeadOpen:
        state = QStringLiteral("%1 yazıcısının kapağı açık");
        break;
    case PrinterState::Fault::Paused:
        state = QStringLiteral("%1 yazıcısı duraklatılmış");
        break;
    case PrinterState::Fault::Jammed:
        state = QStringLiteral("%1 yazıcısında kağıt sıkışmış");
        break;
    case PrinterState::Fault::RibbonOut:
        state = QStringLiteral("%1 yazıcısının şeridi bitmiş");
        break;
    case PrinterState::Fault::Overheated:
        state = QStringLiteral("%1 yazıcısının kafası sıcaklık sınırının dışında");
        break;
    case PrinterState::Fault::Error:
        state = QStringLiteral("%1 yazıcısı hata bildiriyor");
        break;
    case PrinterState::Fault::None:
        break;
    }
    return state.arg(device) +
           QStringLiteral("; etiket gönderilmedi, bekliyor.\nSorunu giderip \"Bas\" düğmesine "
                          "dokunun: etiket bir kez basılır.");
}
