#include "label_journal.h"

#include "catalogue/database.h"
#include "journal_time.h"

#include <QDir>
#include <QUuid>
#include <QVariant>

#include <array>

namespace
{

struct EndName {
    LabelEnd end;
    const char *key;
    const char *text;
};

constexpr std::array kEnds{
    EndName{LabelEnd::Sending, "gonderiliyor", "Gönderiliyor"},
    EndName{LabelEnd::Printed, "basildi", "Basıldı"},
    EndName{LabelEnd::NotTaken, "alinmadi", "Yazıcı almadı, iptal edildi"},
    EndName{LabelEnd::EndedInQueue, "kuyrukta_bitti", "Kuyrukta iptal edildi"},
    EndName{LabelEnd::QueueStopped, "kuyruk_durdu", "Kuyruk durdurulmuş, gönderilmedi"},
    EndName{LabelEnd::QueueRejecting, "kuyruk_kapali", "Kuyruk iş almıyor, gönderilmedi"},
    EndName{LabelEnd::NoAnswer, "sunucu_yanitsiz", "Yazıcı sunucusu yanıt vermedi"},
    EndName{LabelEnd::NoPrinter, "yazici_yok", "Yazıcı yok"},
    EndName{LabelEnd::Discarded, "atildi", "Basılmadı"},
    EndName{LabelEnd::DoesNotFit, "sigmadi", "Kağıda sığmadı"},
    EndName{LabelEnd::Unreadable, "okunmadi", "Okunur çıkmayacaktı, gönderilmedi"},
    EndName{LabelEnd::PrinterFault, "yazici_hatasi", "Yazıcı basamıyor, bekletildi"},
    EndName{LabelEnd::LanguageAsked, "dil_soruldu", "Yazıcı dili soruldu, bekletildi"},
    EndName{LabelEnd::Dropped, "vazgecildi", "Vazgeçildi"},
    EndName{LabelEnd::Unknown, "bilinmiyor", "Sonucu bilinmiyor"},
};

const EndName &nameOf(LabelEnd end)
{
    for (const EndName &name : kEnds)
        if (name.end == end)
            return name;
    return kEnds.back();
}

const QString kColumns = QStringLiteral(
    "id, time, station, salesperson, salespersonIndex, itemCode, itemName, quantity, price, "
    "amountCents, code, slot, printer, language, job, outcome, detail, copyOf, copies");

constexpr const char *kTimeFormat = "yyyy-MM-ddTHH:mm:ss.zzz";
constexpr const char *kDayFormat = "yyyy-MM-dd";

QString dayText(QDate day)
{
    return day.toString(QString::fromLatin1(kDayFormat));
}

JournalEntry entryOf(const Statement &row)
{
    auto text = [&row](int column) { return row.value(column, {}).toString(); };
    JournalEntry e;
    e.id = row.int64(0);
    e.time = JournalTime::moment(text(1));
    e.station = text(2);
    e.salesperson = text(3);
    e.salespersonIndex = int(row.int64(4));
    e.itemCode = text(5);
    e.itemName = text(6);
    e.quantity = text(7);
    e.price = text(8);
    e.amountCents = row.int64(9);
    e.code = text(10);
    e.slot = int(row.int64(11));
    e.printer = text(12);
    e.language = text(13);
    e.job = int(row.int64(14));
    e.end = LabelEnds::fromKey(text(15));
    e.detail = text(16);
    e.copyOf = row.int64(17);
    e.copies = int(row.int64(18));
    return e;
}

// One change, all or nothing.
class Transaction
{
  public:
    explicit Transaction(Database &db) : m_db(db)
    {
        m_open = m_db.exec(QStringLiteral("BEGIN IMMEDIATE"), {}, &m_error);
    }
    ~Transaction()
    {
        if (m_open)
            m_db.exec(QStringLiteral("ROLLBACK"));
    }
    bool isOpen(QString *error) const
    {
        if (!m_open && error)
            *error = m_error;
        return m_open;
    }
    bool commit(QString *error)
    {
        if (!m_db.exec(QStringLiteral("COMMIT"), {}, error))
            return false;
        m_open = false;
        return true;
    }

  private:
    Database &m_db;
    QString m_error;
    bool m_open = false;
};

} // namespace

QString LabelEnds::key(LabelEnd end)
{
    return QString::fromLatin1(nameOf(end).key);
}

LabelEnd LabelEnds::fromKey(const QString &key)
{
    for (const EndName &name : kEnds)
        if (key == QLatin1String(name.key))
            return name.end;
    return LabelEnd::Unknown;
}

QString LabelEnds::text(LabelEnd end)
{
    return QString::fromUtf8(nameOf(end).text);
}

LabelEnd LabelEnds::fromText(const QString &text)
{
    for (const EndName &name : kEnds)
        if (text == QString::fromUtf8(name.text))
            return name.end;
    return LabelEnd::Unknown;
}

bool LabelEnds::printed(LabelEnd end)
{
    return end == LabelEnd::Printed;
}

LabelJournal::LabelJournal(std::unique_ptr<Database> db) : m_db(std::move(db)) {}

LabelJournal::~LabelJournal() = default;

QString LabelJournal::path(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

std::unique_ptr<LabelJournal> LabelJournal::open(const QString &folder, Mode mode, QString *error,
                                                 int keepDays)
{
    const QString file = path(folder);
    std::unique_ptr<Database> db =
        mode == Mode::Read ? Database::open(file, error) : Database::create(file, error);
    if (!db)
        return nullptr;
    std::unique_ptr<LabelJournal> journal(new LabelJournal(std::move(db)));
    if (!journal->prepare(mode, keepDays, error))
        return nullptr;
    return journal;
}

bool LabelJournal::prepare(Mode mode, int keepDays, QString *error)
{
    m_db->setBusyWait(2000);
    if (mode != Mode::Read) {
        // Each label's write reaches the disk before the label is sent: the write-ahead log
        // keeps it whole if the station is killed at any moment, and FULL syncs the log at
        // every commit, so a power cut just after a label loses no label that went out
        // (NORMAL syncs only at a checkpoint).
        const QStringList schema = {
            QStringLiteral("PRAGMA journal_mode=WAL"),
            QStringLiteral("PRAGMA synchronous=FULL"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS Labels (id INTEGER PRIMARY KEY, time TEXT "
                           "NOT NULL, day TEXT NOT NULL, station TEXT, salesperson TEXT, "
                           "salespersonIndex INTEGER, itemCode TEXT, itemName TEXT, quantity "
                           "TEXT, price TEXT, amountCents INTEGER, code TEXT, slot INTEGER, "
                           "printer TEXT, language TEXT, job INTEGER, outcome TEXT NOT NULL, "
                           "detail TEXT, copyOf INTEGER, copies INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS Labels_day ON Labels(day)"),
            // A scanned label is looked up by its code, on the window's thread.
            QStringLiteral("CREATE INDEX IF NOT EXISTS Labels_code ON Labels(code)"),
            // How often each day's labels changed: what the shop's server has is told by it.
            QStringLiteral("CREATE TABLE IF NOT EXISTS Days (day TEXT PRIMARY KEY, version "
                           "INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS Info (name TEXT PRIMARY KEY, value TEXT)"),
            QStringLiteral("INSERT OR IGNORE INTO Info VALUES ('stationId', ?)"),
        };
        for (const QString &sql : schema) {
            const QVariantList params =
                sql.contains(QLatin1Char('?'))
                    ? QVariantList{QUuid::createUuid().toString(QUuid::WithoutBraces)}
                    : QVariantList{};
            if (!m_db->exec(sql, params, error))
                return false;
        }
        const QDate oldest = m_now().date().addDays(-keepDays);
        if ((mode == Mode::Write && !endEarlierRun(error)) ||
            !m_db->exec(QStringLiteral("DELETE FROM Labels WHERE day < ?"), {dayText(oldest)},
                        error) ||
            !m_db->exec(QStringLiteral("DELETE FROM Days WHERE day < ?"), {dayText(oldest)}, error))
            return false;
    }
    Statement id(*m_db, QStringLiteral("SELECT value FROM Info WHERE name = 'stationId'"));
    if (!id.isValid() || !id.step()) {
        if (error)
            *error = id.error().isEmpty() ? QStringLiteral("no station mark") : id.error();
        return false;
    }
    m_stationId = id.value(0, {}).toString();
    return true;
}

// A run killed while sending leaves its labels under way: what came of them is not known.
// Labels it kept for the operator went with it: given up. Their days changed, so the
// shop's server gets them again.
bool LabelJournal::endEarlierRun(QString *error)
{
    const QString sending = LabelEnds::key(LabelEnd::Sending);
    const QString fault = LabelEnds::key(LabelEnd::PrinterFault);
    const QString asked = LabelEnds::key(LabelEnd::LanguageAsked);
    return m_db->exec(
               QStringLiteral("UPDATE Days SET version = version + 1 WHERE day IN "
                              "(SELECT DISTINCT day FROM Labels WHERE outcome IN (?, ?, ?))"),
               {sending, fault, asked}, error) &&
           m_db->exec(QStringLiteral("UPDATE Labels SET outcome = ? WHERE outcome = ?"),
                      {LabelEnds::key(LabelEnd::Unknown), sending}, error) &&
           m_db->exec(QStringLiteral("UPDATE Labels SET outcome = ? WHERE outcome IN (?, ?)"),
                      {LabelEnds::key(LabelEnd::Dropped), fault, asked}, error);
}

bool LabelJournal::touchDay(QDate day, QString *error)
{
    return m_db->exec(QStringLiteral("INSERT INTO Days (day, version) VALUES (?, 1) ON CONFLICT "
                                     "(day) DO UPDATE SET version = version + 1"),
                      {dayText(day)}, error);
}

bool LabelJournal::touchDayOf(qint64 id, QString *error)
{
    return m_db->exec(QStringLiteral("UPDATE Days SET version = version + 1 WHERE day = (SELECT "
                                     "day FROM Labels WHERE id = ?)"),
                      {id}, error);
}

qint64 LabelJournal::add(JournalEntry e, QString *error)
{
    if (!e.time.isValid())
        e.time = m_now();
    Transaction change(*m_db);
    if (!change.isOpen(error))
        return 0;
    const bool written = m_db->exec(
        QStringLiteral("INSERT INTO Labels (time, day, station, salesperson, salespersonIndex, "
                       "itemCode, itemName, quantity, price, amountCents, code, slot, printer, "
                       "language, job, outcome, detail, copyOf) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {e.time.toString(QString::fromLatin1(kTimeFormat)), dayText(e.day()), e.station,
         e.salesperson, e.salespersonIndex, e.itemCode, e.itemName, e.quantity, e.price,
         e.amountCents, e.code, e.slot, e.printer, e.language, e.job, LabelEnds::key(e.end),
         e.detail, e.copyOf ? QVariant(e.copyOf) : QVariant()},
        error);
    if (!written || !touchDay(e.day(), error))
        return 0;
    const qint64 id = m_db->lastInsertId();
    return change.commit(error) ? id : 0;
}

bool LabelJournal::setJob(qint64 id, int job, const QString &language, QString *error)
{
    Transaction change(*m_db);
    return change.isOpen(error) &&
           m_db->exec(QStringLiteral("UPDATE Labels SET job = ?, language = ? WHERE id = ?"),
                      {job, language, id}, error) &&
           touchDayOf(id, error) && change.commit(error);
}

bool LabelJournal::setEnd(qint64 id, LabelEnd end, const QString &detail, QString *error)
{
    Transaction change(*m_db);
    return change.isOpen(error) &&
           m_db->exec(QStringLiteral("UPDATE Labels SET outcome = ?, detail = ? WHERE id = ?"),
                      {LabelEnds::key(end), detail, id}, error) &&
           touchDayOf(id, error) && change.commit(error);
}

bool LabelJournal::countCopy(qint64 original, QString *error)
{
    Transaction change(*m_db);
    return change.isOpen(error) &&
           m_db->exec(QStringLiteral("UPDATE Labels SET copies = copies + 1 WHERE id = ?"),
                      {original}, error) &&
           touchDayOf(original, error) && change.commit(error);
}

QVector<JournalEntry> LabelJournal::select(const QString &where, const QVariantList &params) const
{
    Statement st(*m_db, QStringLiteral("SELECT %1 FROM Labels %2").arg(kColumns, where));
    st.bindAll(params);
    QVector<JournalEntry> entries;
    while (st.step())
        entries.push_back(entryOf(st));
    return entries;
}

std::optional<JournalEntry> LabelJournal::entry(qint64 id) const
{
    return first(QStringLiteral("WHERE id = ?"), {id});
}

std::optional<JournalEntry> LabelJournal::first(const QString &where,
                                                const QVariantList &params) const
{
    const QVector<JournalEntry> found = select(where + QStringLiteral(" LIMIT 1"), params);
    if (found.isEmpty())
        return std::nullopt;
    return found.front();
}

std::optional<JournalEntry> LabelJournal::last() const
{
    return first(QStringLiteral("ORDER BY id DESC"), {});
}

std::optional<JournalEntry> LabelJournal::lastWithCode(const QString &code) const
{
    return first(QStringLiteral("WHERE code = ? ORDER BY id DESC"), {code});
}

std::optional<JournalEntry> LabelJournal::lastPrinted(QDate day) const
{
    return first(QStringLiteral("WHERE day = ? AND outcome = ? ORDER BY id DESC"),
                 {dayText(day), LabelEnds::key(LabelEnd::Printed)});
}

std::optional<JournalEntry> LabelJournal::printedAgainAfter(qint64 id, const QString &code) const
{
    return first(QStringLiteral("WHERE id > ? AND code = ? AND outcome = ? AND (copyOf IS NULL "
                                "OR copyOf = 0) ORDER BY id"),
                 {id, code, LabelEnds::key(LabelEnd::Printed)});
}

QVector<JournalEntry> LabelJournal::between(QDate from, QDate to) const
{
    return select(QStringLiteral("WHERE day BETWEEN ? AND ? ORDER BY id"),
                  {dayText(from), dayText(to)});
}

QVector<LabelJournal::DayChange> LabelJournal::dayVersions() const
{
    Statement st(*m_db, QStringLiteral("SELECT day, version FROM Days ORDER BY day"));
    QVector<DayChange> days;
    while (st.step())
        days.push_back(
            {QDate::fromString(st.value(0, {}).toString(), QString::fromLatin1(kDayFormat)),
             st.int64(1)});
    return days;
}
