#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class Database;

// How a label ended, as the station learnt it. The stored keys never change: journals
// and the files sent from them outlive a version of the station.
enum class LabelEnd {
    Sending,        // written before the label went out; not ended yet
    Printed,        // the printer took it
    NotTaken,       // the printer did not take it in time: cancelled
    EndedInQueue,   // cancelled or aborted in the queue
    QueueStopped,   // the queue is stopped: not sent
    QueueRejecting, // the queue takes no jobs: not sent
    NoAnswer,       // the print system did not answer: not sent
    NoPrinter,      // the slot has no installed printer
    Discarded,      // the label could not be made, or the station closed before it went
    DoesNotFit,     // it does not fit the printer's paper readably
    Unreadable,     // read back before it went, it did not read as its code: not sent
    PrinterFault,   // the printer said it cannot print now: kept for the operator
    LanguageAsked,  // the printer's language was asked of the operator: kept
    Dropped,        // a kept label the operator gave up
    Unknown         // the station ended while the label was under way
};

namespace LabelEnds
{
QString key(LabelEnd end);
LabelEnd fromKey(const QString &key);   // Unknown for a key this version does not know
QString text(LabelEnd end);             // the shop's words
LabelEnd fromText(const QString &text); // Unknown for another text
bool printed(LabelEnd end);
} // namespace LabelEnds

// One label as the journal keeps it.
struct JournalEntry {
    qint64 id = 0;
    QDateTime time; // local
    QString station;
    QString salesperson;
    int salespersonIndex = -1;
    QString itemCode; // the item's barcode
    QString itemName;
    QString quantity; // the fields' texts as keyed ("2,5")
    QString price;
    qint64 amountCents = 0;
    QString code; // the label's whole barcode
    int slot = 0;
    QString printer;
    QString language; // "PDF" (the queue's driver), "TSPL", …; "" before it was sent
    int job = 0;      // the print system's job number, 0 before it had one
    LabelEnd end = LabelEnd::Sending;
    QString detail;    // what the printer or the queue said
    qint64 copyOf = 0; // the label this one was printed again from
    int copies = 0;    // copies printed of this one

    QDate day() const { return time.date(); }
    bool isCopy() const { return copyOf != 0; }
};

// The labels of the station, in a SQLite file of their own beside the catalogue: each
// written before it is sent and its end once known, kept for a number of days. Every
// write is its own transaction, so a station killed at any moment leaves the journal
// whole with every label it had begun to send. One writer (the labels' thread); readers
// open their own.
class LabelJournal
{
  public:
    static constexpr const char *kFileName = "Etiketler.db";
    static constexpr int kDefaultKeepDays = 90;

    // WriteAgain: opened once more by the run that wrote it (after a write failed): the
    // labels under way or kept for the operator are that run's own, and stay as they are.
    enum class Mode { Write, WriteAgain, Read };
    // The journal in `folder` (made when writing and missing). Writing, it ends the
    // labels an earlier run left under way (Unknown) or kept (Dropped); a journal made in
    // another folder or on another machine (a catalogue folder copied to set up a second
    // counter) is that counter's, not this one's: it is set aside whole beside it
    // (Etiketler-kopya-<when>.db) and a journal of this counter's own, with a mark of its
    // own, begun. Null with `error` when the file cannot be opened or made.
    static std::unique_ptr<LabelJournal> open(const QString &folder, Mode mode, QString *error,
                                              int keepDays = kDefaultKeepDays);
    ~LabelJournal();

    static QString path(const QString &folder);
    // The station's own mark, made with the journal: no two stations share one.
    QString stationId() const { return m_stationId; }
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    QDateTime now() const { return m_now(); }

    // One small step of upkeep, for the writer between labels: up to `most` labels older
    // than the days kept dropped, then their days, then the pages they held given back to
    // the disk (a journal made before it could do so little by little is compacted once).
    // True while more is left to do.
    bool tidyStep(int most, QString *error);

    // Writes a new label (its time now, unless set); its id, or 0 with `error`.
    qint64 add(JournalEntry entry, QString *error);
    bool setJob(qint64 id, int job, const QString &language, QString *error);
    bool setEnd(qint64 id, LabelEnd end, const QString &detail, QString *error);
    bool countCopy(qint64 original, QString *error);

    std::optional<JournalEntry> entry(qint64 id) const;
    std::optional<JournalEntry> last() const;
    // The newest label with this whole code, whatever came of it; nothing when none has.
    std::optional<JournalEntry> lastWithCode(const QString &code) const;
    // The last label of `day` that came out (a copy too).
    std::optional<JournalEntry> lastPrinted(QDate day) const;
    // The first label of its own that came out with this code after entry `id`: what a
    // label that did not come out was printed again as.
    std::optional<JournalEntry> printedAgainAfter(qint64 id, const QString &code) const;
    // The labels of the days from `from` to `to`, in the order they were asked for.
    QVector<JournalEntry> between(QDate from, QDate to) const;

    // Each day kept, with a number that grows at every change to its labels: a day whose
    // number moved since it was sent is sent again.
    struct DayChange {
        QDate day;
        qint64 version = 0;
    };
    QVector<DayChange> dayVersions() const;

  private:
    explicit LabelJournal(std::unique_ptr<Database> db);
    bool prepare(Mode mode, QString *error);
    bool madeElsewhere(const QString &folder, QString *where);
    static bool setAside(const QString &file, QString *error);
    bool givePagesBack(QString *error);
    bool bringUpToDate(QString *error);
    bool endEarlierRun(QString *error);
    bool touchDay(QDate day, QString *error);
    bool touchDayOf(qint64 id, QString *error);
    QVector<JournalEntry> select(const QString &where, const QVariantList &params) const;
    std::optional<JournalEntry> first(const QString &where, const QVariantList &params) const;

    std::unique_ptr<Database> m_db;
    QString m_stationId;
    int m_keepDays = kDefaultKeepDays;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
};
