/*
 * Keeps a journal row for a label while it prints: begin() adds the row, or takes up the one the
 * request names, and returns its id, by which submitted(), ended() and dropped() write to it. They
 * reach the journal through journal(), which opens it on demand and gives null when it cannot. A
 * failed write goes to failed(), which closes the journal so that a later call opens it again, and
 * leaves a message for takeProblem(). An id of 0 means the label is not on record.
 */
#include "journal_record.h"

#include "common/disk_space.h"
#include "common/logging.h"
#include "common/turkish_number.h"
#include "sale/sale_line.h"

#include <cmath>

JournalRecord::JournalRecord(QString folder, QString stationName, int keepDays)
    : m_folder(std::move(folder)), m_station(std::move(stationName)), m_keepDays(keepDays)
{
}

JournalRecord::~JournalRecord() = default;

// Null when the journal cannot be opened; failed() has been told by then, so callers just leave
// off. The pointer is good only until the next failed(), which destroys the journal.
LabelJournal *JournalRecord::journal()
{
    if (!m_journal) {
        QString error;
        // Opened again after a failed write, the labels under way or kept are this run's.
        m_journal = LabelJournal::open(
            m_folder, m_opened ? LabelJournal::Mode::WriteAgain : LabelJournal::Mode::Write, &error,
            m_keepDays);
        // Stays true once set, even after failed() closes the journal, so later openings in this
        // run use WriteAgain.
        m_opened = m_opened || m_journal;
        if (!m_journal)
            failed(error);
    }
    return m_journal.get();
}

void JournalRecord::failed(const QString &error)
{
    qCWarning(lcPrinting, "The label journal in %s cannot be written: %s", qPrintable(m_folder),
              qPrintable(error));
    // Opened again at the next label: the disk may have room by then.
    m_journal.reset();
    // Three labels failing in a row give three log lines but one message: m_failing holds the
    // others back until wrote() clears it.
    if (m_failing)
        return;
    m_failing = true;
    const QString cause = DiskSpace::saysFull(error)
                              ? QStringLiteral("disk dolu, %1 boş")
                                    .arg(DiskSpace::sizeText(DiskSpace::freeBytes(m_folder)))
                              : error;
    m_problem = QStringLiteral("Etiket kaydı yazılamıyor (%1): etiketler basılıyor, ama kayda "
                               "geçmiyor.")
                    .arg(cause);
}

// Called from begin() alone, so a spell of failures ends when a label's row is written, and the
// next failure is told anew.
void JournalRecord::wrote()
{
    if (m_failing)
        qCInfo(lcPrinting, "The label journal is written again");
    m_failing = false;
}

void JournalRecord::startRun()
{
    journal();
}

// A journal that could not be opened has nothing to tidy; a step that fails ends the upkeep
// for this run (a full disk: the labels come first).
bool JournalRecord::tidyStep()
{
    // Looks at m_journal itself, not journal(): upkeep never opens a journal.
    if (!m_journal)
        return false;
    constexpr int kLabelsAStep = 500;
    QString error;
    const bool more = m_journal->tidyStep(kLabelsAStep, &error);
    if (!error.isEmpty())
        qCWarning(lcPrinting, "The label journal was not tidied: %s", qPrintable(error));
    return more && error.isEmpty();
}

// Empties the message as it hands it over, so it is told once.
QString JournalRecord::takeProblem()
{
    return std::exchange(m_problem, {});
}

JournalEntry JournalRecord::entryOf(const LabelJob::Request &request, const QString &station)
{
    const Label::Inputs &in = request.inputs;
    JournalEntry e;
    e.station = station;
    e.salesperson = in.salesperson;
    e.salespersonIndex = in.salespersonIndex;
    e.itemCode = in.barkod.toString();
    e.itemName = in.item;
    e.quantity = in.quantity;
    e.price = in.price;
    // Read back from the amount text SaleLine makes of the quantity and price, not multiplied
    // here, so the row agrees with that text; one that cannot be read as an amount counts as 0.
    e.amountCents = TurkishNumber::kurus(SaleLine::amountText(in.quantity, in.price)).value_or(0);
    e.code = Label::data(in).value_or(QString());
    e.slot = request.slot;
    e.printer = request.device;
    e.copyOf = request.copyOf;
    return e;
}

qint64 JournalRecord::begin(const LabelJob::Request &request)
{
    LabelJournal *j = journal();
    if (!j)
        return 0;
    QString error;
    // A request that already has a row keeps it: the row goes back to Sending with an empty
    // detail, and no second row is added.
    if (request.entry) {
        if (!j->setEnd(request.entry, LabelEnd::Sending, {}, &error)) {
            failed(error);
            return 0;
        }
        wrote();
        return request.entry;
    }
    const qint64 id = j->add(entryOf(request, m_station), &error);
    if (id == 0)
        failed(error);
    else
        wrote();
    return id;
}

void JournalRecord::submitted(qint64 entry, int job, const QString &language)
{
    QString error;
    if (LabelJournal *j = journal(); j && !j->setJob(entry, job, language, &error))
        failed(error);
}

void JournalRecord::ended(qint64 entry, const LabelJob::Request &request,
                          const LabelJob::Result &result)
{
    // With id 0 journal() is not called, so a label without a row does not cause an opening.
    LabelJournal *j = entry ? journal() : nullptr;
    if (!j)
        return;
    QString error;
    const LabelEnd end = endOf(result.outcome);
    bool ok = j->setEnd(entry, end, detailOf(result), &error);
    // A copy is counted on the label it was made from only after its own end is stored, and only
    // if that end counts as printed.
    if (ok && request.copyOf && LabelEnds::printed(end))
        ok = j->countCopy(request.copyOf, &error);
    if (!ok)
        failed(error);
}

void JournalRecord::dropped(qint64 entry)
{
    QString error;
    if (LabelJournal *j = entry ? journal() : nullptr;
        j && !j->setEnd(entry, LabelEnd::Dropped, {}, &error))
        failed(error);
}

// The switch has no default, so that a compiler can warn of an outcome not listed; a value outside
// the list ends as Unknown.
LabelEnd JournalRecord::endOf(LabelJob::Outcome outcome)
{
    switch (outcome) {
    case LabelJob::Outcome::Printed:
        return LabelEnd::Printed;
    case LabelJob::Outcome::Unsent:
        return LabelEnd::NotTaken;
    case LabelJob::Outcome::Ended:
        return LabelEnd::EndedInQueue;
    case LabelJob::Outcome::Stopped:
        return LabelEnd::QueueStopped;
    case LabelJob::Outcome::Rejecting:
        return LabelEnd::QueueRejecting;
    case LabelJob::Outcome::NoAnswer:
        return LabelEnd::NoAnswer;
    case LabelJob::Outcome::NoPrinter:
        return LabelEnd::NoPrinter;
    case LabelJob::Outcome::Discarded:
        return LabelEnd::Discarded;
    case LabelJob::Outcome::DoesNotFit:
        return LabelEnd::DoesNotFit;
    case LabelJob::Outcome::Unreadable:
        return LabelEnd::Unreadable;
    case LabelJob::Outcome::PrinterFault:
        return LabelEnd::PrinterFault;
    case LabelJob::Outcome::LanguageUnknown:
        return LabelEnd::LanguageAsked;
    }
    return LabelEnd::Unknown;
}

// The printer's own fault comes before the queue's state: PaperOut on a job that is
// "processing-stopped" gives the paper text. With neither, the detail is empty.
QString JournalRecord::detailOf(const LabelJob::Result &result)
{
    switch (result.fault) {
    case PrinterState::Fault::PaperOut:
        return QStringLiteral("yazıcı: kağıt bitmiş");
    case PrinterState::Fault::HeadOpen:
        return QStringLiteral("yazıcı: kapak açık");
    case PrinterState::Fault::Paused:
        return QStringLiteral("yazıcı: duraklatılmış");
    case PrinterState::Fault::Jammed:
        return QStringLiteral("yazıcı: kağıt sıkışmış");
    case PrinterState::Fault::RibbonOut:
        return QStringLiteral("yazıcı: şerit bitmiş");
    case PrinterState::Fault::Overheated:
        return QStringLiteral("yazıcı: kafa sıcaklığı sınır dışında");
    case PrinterState::Fault::Error:
        return QStringLiteral("yazıcı: hata bildiriyor");
    case PrinterState::Fault::None:
        break;
    }
    const QString &state = result.jobState;
    if (state.isEmpty())
        return {};
    // Kept for a state not listed below, so an unforeseen one still reaches the journal by its own
    // name.
    QString said = QStringLiteral("kuyrukta: %1").arg(state);
    if (state == QLatin1String("aborted"))
        said = QStringLiteral("kuyrukta yarıda kesildi (aborted)");
    else if (state == QLatin1String("canceled"))
        said = QStringLiteral("kuyrukta iptal edildi (canceled)");
    else if (state == QLatin1String("pending-held"))
        said = QStringLiteral("kuyrukta bekletiliyordu (held)");
    else if (state == QLatin1String("pending"))
        said = QStringLiteral("kuyrukta sıra bekliyordu (pending)");
    else if (state == QLatin1String("processing-stopped"))
        said = QStringLiteral("kuyruk durmuştu (stopped)");
    else if (state == QLatin1String("processing"))
        said = QStringLiteral("yazıcıya gidiyordu (processing)");
    else if (state == QLatin1String("not-found"))
        said = QStringLiteral("iş kuyruktan silindi (not-found)");
    else if (state == QLatin1String("completed"))
        said = QStringLiteral("yazıcı aldı (completed)");
    return said;
}
