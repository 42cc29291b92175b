#include "label_journal.h"

#include "catalogue/database.h"
#include "common/logging.h"
#include "journal_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QVariant>

#include <array>

namespace
{

// One outcome in its three forms. The key is what the outcome column holds, so changing one makes
// the rows already stored under it read as Unknown. The text is the Turkish wording, which
// fromText() turns back into the outcome; no two rows may share a key or a text, because the first
// match wins.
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

// The order is tied to the column numbers in entryOf(): id is 0, outcome 15, copies 18. A column
// put in the middle shifts all those after it.
const QString kColumns = QStringLiteral(
    "id, time, station, salesperson, salespersonIndex, itemCode, itemName, quantity, price, "
    "amountCents, code, slot, printer, language, job, outcome, detail, copyOf, copies");

// The labels' table as this version writes it, a column a line. A column added later is
// added to a journal that lacks it when it is opened for writing (so it needs a default, or
// none but null), and a version that does not know it leaves it alone: the inserts name
// their columns.
struct LabelColumn {
    const char *name;
    const char *type;
};
constexpr std::array kLabelColumns{
    LabelColumn{"id", "INTEGER PRIMARY KEY"}, LabelColumn{"time", "TEXT NOT NULL"},
    LabelColumn{"day", "TEXT NOT NULL"},      LabelColumn{"station", "TEXT"},
    LabelColumn{"salesperson", "TEXT"},       LabelColumn{"salespersonIndex", "INTEGER"},
    LabelColumn{"itemCode", "TEXT"},          LabelColumn{"itemName", "TEXT"},
    LabelColumn{"quantity", "TEXT"},          LabelColumn{"price", "TEXT"},
    LabelColumn{"amountCents", "INTEGER"},    LabelColumn{"code", "TEXT"},
    LabelColumn{"slot", "INTEGER"},           LabelColumn{"printer", "TEXT"},
    LabelColumn{"language", "TEXT"},          LabelColumn{"job", "INTEGER"},
    LabelColumn{"outcome", "TEXT NOT NULL"},  LabelColumn{"detail", "TEXT"},
    LabelColumn{"copyOf", "INTEGER"},         LabelColumn{"copies", "INTEGER NOT NULL DEFAULT 0"},
};

QString labelsTable()
{
    QStringList columns;
    for (const LabelColumn &c : kLabelColumns)
        columns << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.type));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS Labels (%1)")
        .arg(columns.join(QStringLiteral(", ")));
}

// The journal's shape has a number (SQLite's user_version): 0 for journals made before
// it had one, whose shape is version 1's but for the index of open labels and the rows
// that say where the journal was made, which opening makes in any case. A step from a
// version to the next goes here, beside the number.
constexpr int kSchemaVersion = 1;

// Must stay a form that JournalTime::moment() reads: the day in the first ten characters, one
// separator, then a time of eight or twelve characters.
constexpr const char *kTimeFormat = "yyyy-MM-ddTHH:mm:ss.zzz";
// Year first and padded with zeros, so that comparing the texts compares the dates: "2026-09-30"
// sorts before "2026-10-01". The queries on the day column depend on it.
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
        // IMMEDIATE takes SQLite's write lock at once, so a conflict with another writer turns up
        // here and not halfway through the change.
        m_open = m_db.exec(QStringLiteral("BEGIN IMMEDIATE"), {}, &m_error);
    }
    ~Transaction()
    {
        // Undoes whatever was not committed, so the methods below can simply return at the first
        // error.
        if (m_open)
            m_db.exec(QStringLiteral("ROLLBACK"));
    }
    // To be checked before the first statement: without an open transaction each statement would
    // be committed on its own.
    bool isOpen(QString *error) const
    {
        if (!m_open && error)
            *error = m_error;
        return m_open;
    }
    bool commit(QString *error)
    {
        // When COMMIT fails, m_open stays true and the destructor rolls back.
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

// The match is exact, including case; a key not in the table gives Unknown rather than an error.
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

// The one outcome for which JournalRecord::ended() counts a copy.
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
    journal->m_keepDays = keepDays;
    if (!journal->prepare(mode, error))
        return nullptr;
    QString where;
    if (mode == Mode::Write && journal->madeElsewhere(folder, &where)) {
        journal.reset();
        qCWarning(lcApp, "The label journal in %s was made %s: set aside, a new one begun",
                  qPrintable(folder), qPrintable(where));
        if (!setAside(file, error))
            return nullptr;
        return open(folder, mode, error, keepDays);
    }
    return journal;
}

bool LabelJournal::prepare(Mode mode, QString *error)
{
    m_db->setBusyWait(2000);
    if (mode != Mode::Read) {
        // Each label's write reaches the disk before the label is sent: the write-ahead log
        // keeps it whole if the station is killed at any moment, and FULL syncs the log at
        // every commit, so a power cut just after a label loses no label that went out
        // (NORMAL syncs only at a checkpoint). A new journal gives the pages of dropped
        // labels back little by little; the log is cut back after each checkpoint.
        const QStringList schema = {
            QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL"),
            QStringLiteral("PRAGMA journal_mode=WAL"),
            QStringLiteral("PRAGMA synchronous=FULL"),
            QStringLiteral("PRAGMA journal_size_limit=4194304"),
            labelsTable(),
            QStringLiteral("CREATE INDEX IF NOT EXISTS Labels_day ON Labels(day)"),
            // A scanned label is looked up by its code, on the window's thread.
            QStringLiteral("CREATE INDEX IF NOT EXISTS Labels_code ON Labels(code)"),
            // The few labels a run leaves under way or kept, found at the next start without
            // reading a year of labels.
            QStringLiteral("CREATE INDEX IF NOT EXISTS Labels_open ON Labels(outcome) WHERE "
                           "outcome IN ('gonderiliyor', 'yazici_hatasi', 'dil_soruldu')"),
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
        if (!bringUpToDate(error) || (mode == Mode::Write && !endEarlierRun(error)))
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

namespace
{

// This machine's own id (systemd's, or D-Bus's); "" where it has none.
QString machineId()
{
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            if (const QString id = QString::fromLatin1(file.readAll().trimmed()); !id.isEmpty())
                return id;
    }
    return {};
}

} // namespace

// Where the journal was made, as it says: a folder or a machine other than this one's
// (`where` says which). A journal that does not say yet (made before it did) is taken to be
// this counter's and says so from now on.
bool LabelJournal::madeElsewhere(const QString &folder, QString *where)
{
    const QString here = QFileInfo(folder).canonicalFilePath();
    const QString machine = machineId();
    const auto recorded = [this](const char *name) {
        Statement st(*m_db, QStringLiteral("SELECT value FROM Info WHERE name = ?"));
        st.bind(1, QString::fromLatin1(name));
        return st.step() ? std::optional<QString>(st.value(0, {}).toString()) : std::nullopt;
    };
    const std::optional<QString> madeIn = recorded("folder"), madeOn = recorded("machine");
    if (madeIn && *madeIn != here) {
        *where = QStringLiteral("in %1").arg(*madeIn);
        return true;
    }
    if (madeOn && !machine.isEmpty() && *madeOn != machine) {
        *where = QStringLiteral("on machine %1").arg(*madeOn);
        return true;
    }
    m_db->exec(QStringLiteral("INSERT OR IGNORE INTO Info VALUES ('folder', ?)"), {here});
    if (!machine.isEmpty())
        m_db->exec(QStringLiteral("INSERT OR IGNORE INTO Info VALUES ('machine', ?)"), {machine});
    return false;
}

// The file with its log, renamed together: nothing of it is lost, and nothing of it is
// this counter's.
bool LabelJournal::setAside(const QString &file, QString *error)
{
    const QFileInfo info(file);
    const QString stem = info.dir().filePath(
        info.completeBaseName() + QStringLiteral("-kopya-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
        QLatin1Char('.') + info.suffix());
    for (const QString &tail : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!QFile::exists(file + tail))
            continue;
        if (!QFile::rename(file + tail, stem + tail)) {
            if (error)
                *error =
                    QStringLiteral("%1 could not be set aside as %2").arg(file + tail, stem + tail);
            return false;
        }
    }
    return true;
}

bool LabelJournal::tidyStep(int most, QString *error)
{
    const QString oldest = dayText(m_now().date().addDays(-m_keepDays));
    if (!m_db->exec(QStringLiteral("DELETE FROM Labels WHERE id IN (SELECT id FROM Labels WHERE "
                                   "day < ? LIMIT ?)"),
                    {oldest, most}, error))
        return false;
    if (m_db->changes() > 0)
        return true;
    return m_db->exec(QStringLiteral("DELETE FROM Days WHERE day < ?"), {oldest}, error) &&
           givePagesBack(error);
}

// Free pages back to the disk: a few at a time where the journal can, else (a journal made
// before it could) once, whole, when a quarter of it stands free.
bool LabelJournal::givePagesBack(QString *error)
{
    const auto pragma = [this](const char *name) {
        Statement st(*m_db, QStringLiteral("PRAGMA %1").arg(QString::fromLatin1(name)));
        return st.step() ? st.int64(0) : 0;
    };
    const qint64 free = pragma("freelist_count");
    if (free == 0)
        return false;
    constexpr int kIncremental = 2, kPagesAStep = 256;
    if (pragma("auto_vacuum") == kIncremental) {
        if (!m_db->exec(QStringLiteral("PRAGMA incremental_vacuum(%1)").arg(kPagesAStep), {},
                        error))
            return false;
        const qint64 left = pragma("freelist_count");
        return left > 0 && left < free;
    }
    if (free * 4 < pragma("page_count"))
        return false;
    m_db->exec(QStringLiteral("PRAGMA auto_vacuum=INCREMENTAL"));
    m_db->exec(QStringLiteral("VACUUM"), {}, error);
    return false;
}

// A journal of an earlier shape brought to this version's: its missing columns added, its
// number raised. One of a later version (a newer station's, opened by this one) keeps its
// number and its columns.
bool LabelJournal::bringUpToDate(QString *error)
{
    Statement version(*m_db, QStringLiteral("PRAGMA user_version"));
    const qint64 found = version.step() ? version.int64(0) : 0;
    QStringList present;
    for (const Database::Column &c : m_db->columns(QStringLiteral("Labels")))
        present << c.name;
    for (const LabelColumn &c : kLabelColumns)
        if (!present.contains(QLatin1String(c.name), Qt::CaseInsensitive) &&
            !m_db->exec(QStringLiteral("ALTER TABLE Labels ADD COLUMN %1 %2")
                            .arg(QLatin1String(c.name), QLatin1String(c.type)),
                        {}, error))
            return false;
    if (found >= kSchemaVersion)
        return true;
    qCInfo(lcApp, "The label journal's shape brought from version %lld to %d",
           static_cast<long long>(found), kSchemaVersion);
    return m_db->exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion), {}, error);
}

// A run killed while sending leaves its labels under way: what came of them is not known.
// Labels it kept for the operator went with it: given up. Their days changed, so the
// shop's server gets them again.
bool LabelJournal::endEarlierRun(QString *error)
{
    // The stored keys of Sending, PrinterFault and LanguageAsked written out, not bound:
    // only then does SQLite know that the small index of open labels serves the query.
    const QString open =
        QStringLiteral("outcome IN ('gonderiliyor', 'yazici_hatasi', 'dil_soruldu')");
    // All or nothing: a reader never sees the days moved and the labels still open, nor
    // one end given and the other not.
    Transaction change(*m_db);
    return change.isOpen(error) &&
           m_db->exec(QStringLiteral("UPDATE Days SET version = version + 1 WHERE day IN "
                                     "(SELECT DISTINCT day FROM Labels WHERE %1)")
                          .arg(open),
                      {}, error) &&
           m_db->exec(QStringLiteral("UPDATE Labels SET outcome = ? WHERE %1 AND outcome = "
                                     "'gonderiliyor'")
                          .arg(open),
                      {LabelEnds::key(LabelEnd::Unknown)}, error) &&
           m_db->exec(QStringLiteral("UPDATE Labels SET outcome = ? WHERE %1").arg(open),
                      {LabelEnds::key(LabelEnd::Dropped)}, error) &&
           change.commit(error);
}

// The first label of a day makes its row with version 1, and each later change adds one to it.
bool LabelJournal::touchDay(QDate day, QString *error)
{
    return m_db->exec(QStringLiteral("INSERT INTO Days (day, version) VALUES (?, 1) ON CONFLICT "
                                     "(day) DO UPDATE SET version = version + 1"),
                      {dayText(day)}, error);
}

// A plain UPDATE is enough, as add() has made the day's row together with the label. For an id not
// in Labels the inner query gives NULL, which equals no day, so nothing changes.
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
    // The label's number before the day's row is written: a day's first label inserts that
    // row too, and the connection's last insert would then be the day's.
    const qint64 id = written ? m_db->lastInsertId() : 0;
    if (!written || !touchDay(e.day(), error))
        return 0;
    return change.commit(error) ? id : 0;
}

// The && chain stops at the first step that fails, and commit comes last, so a failure anywhere
// leaves both the row and its day's number as they were.
bool LabelJournal::setJob(qint64 id, int job, const QString &language, QString *error)
{
    Transaction change(*m_db);
    return change.isOpen(error) &&
           m_db->exec(QStringLiteral("UPDATE Labels SET job = ?, language = ? WHERE id = ?"),
                      {job, language, id}, error) &&
           touchDayOf(id, error) && change.commit(error);
}

// Replaces the detail too: an empty one wipes what an earlier attempt left, as when a held label
// is sent again.
bool LabelJournal::setEnd(qint64 id, LabelEnd end, const QString &detail, QString *error)
{
    Transaction change(*m_db);
    return change.isOpen(error) &&
           m_db->exec(QStringLiteral("UPDATE Labels SET outcome = ?, detail = ? WHERE id = ?"),
                      {LabelEnds::key(end), detail, id}, error) &&
           touchDayOf(id, error) && change.commit(error);
}

// Raises the number of the original's day, not the copy's. A label of 16 December copied on the
// 18th changes the count in the 16th's row, so that day becomes due for sending again.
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
    // The condition goes into the SQL as text, so it must be fixed wording from this class; values
    // belong in params, bound in the order of the question marks.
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
    // Both ends are included, so the same day given twice means that one day, as the upload asks
    // for it. A range whose start is after its end gives no labels.
    return select(QStringLiteral("WHERE day BETWEEN ? AND ? ORDER BY id"),
                  {dayText(from), dayText(to)});
}

QVector<LabelJournal::DayChange> LabelJournal::dayVersions() const
{
    // A day's number only grows while its row is kept, so a reader can tell whether the day
    // changed by comparing it with the number it saw before.
    Statement st(*m_db, QStringLiteral("SELECT day, version FROM Days ORDER BY day"));
    QVector<DayChange> days;
    while (st.step())
        days.push_back(
            {QDate::fromString(st.value(0, {}).toString(), QString::fromLatin1(kDayFormat)),
             st.int64(1)});
    return days;
}
