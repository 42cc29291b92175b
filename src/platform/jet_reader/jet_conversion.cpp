#include "jet_conversion.h"

#include "common/turkish_text.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace JetConversion
{

namespace
{

constexpr int kOffsetMask = 0x1fff;

[[noreturn]] void fail(const char *code, const std::string &detail)
{
    throw Failure(code, detail);
}

std::string quoted(const char *identifier)
{
    std::string out = "\"";
    for (const char *p = identifier; *p; ++p) {
        if (*p == '"')
            out += '"';
        out += *p;
    }
    return out + "\"";
}

// The declared type keeps the Jet type as its first word; the second gives SQLite the
// storage class, so a Memo of digits stays text.
std::string declaredType(const MdbHandle *mdb, const MdbColumn *col)
{
    switch (col->col_type) {
    case MDB_BOOL:
        return "YESNO INTEGER NOT NULL DEFAULT 0";
    case MDB_BYTE:
        return "BYTE INTEGER";
    case MDB_INT:
        return "SHORT INTEGER";
    case MDB_LONGINT:
        return "LONG INTEGER";
    case MDB_COMPLEX:
        return "COMPLEX INTEGER";
    case MDB_MONEY:
        return "CURRENCY REAL";
    case MDB_FLOAT:
        return "SINGLE REAL";
    case MDB_DOUBLE:
        return "DOUBLE REAL";
    case MDB_NUMERIC:
        return "DECIMAL REAL";
    case MDB_DATETIME:
        return "DATETIME TEXT";
    case MDB_TEXT: {
        const int chars = mdb->f->jet_version == MDB_VER_JET3 ? col->col_size : col->col_size / 2;
        return "TEXT(" + std::to_string(chars) + ")";
    }
    case MDB_MEMO:
        return "MEMO TEXT";
    case MDB_REPID:
        return "GUID TEXT";
    case MDB_BINARY:
        return "BINARY BLOB";
    case MDB_OLE:
        return "OLE BLOB";
    default:
        return "UNKNOWN" + std::to_string(col->col_type) + " TEXT";
    }
}

// Jet keeps a date as days since 1899-12-30; before that day the whole days count back
// while the fraction still counts forward from midnight.
std::string jetDateText(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 3e6)
        return {};
    double days = std::trunc(value);
    long long seconds = std::llround(std::fabs(value - days) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += value < 0 ? -1 : 1;
    }
    // Days from 1970-01-01, then the civil date (proleptic Gregorian).
    long long z = static_cast<long long>(days) - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d,
                  seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return buf;
}

// --- From the reading thread to the writing one ---

// One value as read from the page, interpreted by the writer.
struct Cell {
    enum class Kind : unsigned char { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    long long integer = 0;
    double real = 0;
    unsigned offset = 0; // Text and Blob: bytes in the batch
    unsigned size = 0;
};

// Rows travel in batches: a few allocations for many values.
struct Batch {
    std::string bytes;
    std::vector<Cell> cells;
    unsigned rows = 0;
};

struct TableLayout {
    std::string name;
    unsigned columns = 0;
    int keySource = -1; // field whose sort key follows the Jet fields
    std::string create;
    std::string insert;
};

struct Message {
    enum class Kind { Table, Rows, TableDone, End };
    Kind kind = Kind::End;
    std::shared_ptr<const TableLayout> table;
    Batch batch;
    unsigned long rows = 0;
    unsigned long defined = 0;
};

// A short queue: the reader runs ahead of the writer by a few batches at most. A writer
// that has failed takes what still comes without writing it, so the reader never waits
// on it, and the reader stops at its next batch.
class Channel
{
  public:
    void push(Message message)
    {
        std::unique_lock lock(m_mutex);
        m_notFull.wait(lock, [this] { return m_queue.size() < kDepth; });
        if (m_writerFailed && message.kind != Message::Kind::End)
            throw WriterStopped();
        m_queue.push_back(std::move(message));
        m_notEmpty.notify_one();
    }

    Message pop()
    {
        std::unique_lock lock(m_mutex);
        m_notEmpty.wait(lock, [this] { return !m_queue.empty(); });
        Message message = std::move(m_queue.front());
        m_queue.pop_front();
        m_notFull.notify_one();
        return message;
    }

    void writerFailed()
    {
        std::lock_guard lock(m_mutex);
        m_writerFailed = true;
    }

    struct WriterStopped {
    };

  private:
    static constexpr size_t kDepth = 8;
    std::mutex m_mutex;
    std::condition_variable m_notFull;
    std::condition_variable m_notEmpty;
    std::deque<Message> m_queue;
    bool m_writerFailed = false;
};

// --- Reading ---

// Only texts and the types the library alone can decode are bound: the library formats a
// bound number or date as text on every row, which the writer would only parse back.
bool bound(int type)
{
    switch (type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_BINARY:
        return false;
    default:
        return true;
    }
}

template <typename T> T readLittleEndian(const unsigned char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value); // Jet stores little-endian, as does this machine
    return value;
}

using TableDefinition = std::unique_ptr<MdbTableDef, void (*)(MdbTableDef *)>;

// The entry's page is a table definition (its first byte says so): a table the library
// will not read from there is damaged, not missing.
bool definitionPageThere(MdbCatalogEntry *entry)
{
    constexpr unsigned char kTableDefinitionPage = 0x02;
    return mdb_read_pg(entry->mdb, entry->table_pg) > 0 &&
           entry->mdb->pg_buf[0] == kTableDefinitionPage;
}

// A table's definition and fields, checked so far as the library would stumble on them:
// without a page map the library's row reading follows a null pointer.
TableDefinition openTable(MdbCatalogEntry *entry, const char *codeWhenMissing = "table")
{
    const std::string name = entry->object_name;
    TableDefinition table(mdb_read_table(entry), mdb_free_tabledef);
    if (!table && definitionPageThere(entry))
        fail("table", name + ": unreadable definition"); // newer libraries refuse a bad map
    if (!table)
        fail(codeWhenMissing, name);
    if (!mdb_read_columns(table.get()))
        fail("table", name);
    if (table->num_cols == 0)
        fail("table", name + " has no fields");
    if (!table->usage_map || table->map_sz == 0)
        fail("table", name + ": no page map");
    return table;
}

// The user tables the file's catalogue names. The library's own catalogue read also parses
// every object's stored properties, which the reader never uses, and damaged properties
// make that parser loop for minutes and take gigabytes: only the names, types, pages and
// flags are read here.
std::vector<std::unique_ptr<MdbCatalogEntry>> readCatalogue(MdbHandle *mdb, size_t bindSize)
{
    MdbCatalogEntry objects{};
    objects.mdb = mdb;
    objects.object_type = MDB_TABLE;
    objects.table_pg = 2; // the system table of objects is always there
    std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
    std::vector<char> id(bindSize), name(bindSize), type(bindSize), flags(bindSize);
    TableDefinition table = openTable(&objects, "catalog");
    const auto bind = [&table](const char *field, std::vector<char> &buffer) {
        std::string writable = field; // the library takes a name it does not change as char *
        if (mdb_bind_column_by_name(table.get(), writable.data(), buffer.data(), nullptr) == -1)
            fail("catalog", "no catalogue");
    };
    bind("Id", id);
    bind("Name", name);
    bind("Type", type);
    bind("Flags", flags);
    std::vector<std::unique_ptr<MdbCatalogEntry>> entries;
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        if (std::atoi(type.data()) != MDB_TABLE)
            continue;
        auto entry = std::make_unique<MdbCatalogEntry>();
        entry->mdb = mdb;
        std::snprintf(entry->object_name, sizeof entry->object_name, "%s", name.data());
        entry->object_type = MDB_TABLE;
        entry->table_pg = std::atol(id.data()) & 0x00FFFFFF;
        entry->flags = static_cast<int>(std::atol(flags.data()));
        if (mdb_is_user_table(entry.get()))
            entries.push_back(std::move(entry));
    }
    return entries;
}

class TableReader
{
  public:
    TableReader(MdbHandle *mdb, MdbCatalogEntry *entry, const SortKeyRequest *key, Channel &channel,
                size_t bindSize)
        : m_mdb(mdb), m_name(entry->object_name), m_channel(channel), m_bindSize(bindSize),
          m_definition(openTable(entry)), m_table(m_definition.get())
    {
        announce(key);
    }

    void readRows()
    {
        const unsigned cols = m_table->num_cols;
        std::vector<MdbField> fields(cols);
        unsigned long rows = 0;
        Message message = freshBatch();
        mdb_rewind_table(m_table);
        while (mdb_fetch_row(m_table)) {
            // The bound texts cannot tell a null from an empty text; the row's null mask can.
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(m_mdb, static_cast<int>(m_table->cur_row) - 1, &start, &size) != 0 ||
                mdb_crack_row(m_table, start & kOffsetMask, size, fields.data()) < 0)
                fail("table", m_name + ": row " + std::to_string(rows + 1) + " unreadable");
            Batch &batch = message.batch;
            const size_t first = batch.cells.size();
            batch.cells.resize(first + cols);
            for (unsigned i = 0; i < cols; ++i) {
                const int colnum = fields[i].colnum;
                if (colnum < 0 || static_cast<unsigned>(colnum) >= cols)
                    fail("table", m_name + ": row " + std::to_string(rows + 1) + " unreadable");
                batch.cells[first + static_cast<size_t>(colnum)] =
                    capture(batch, static_cast<unsigned>(colnum), fields[i]);
            }
            ++rows;
            if (++batch.rows == kBatchRows) {
                m_channel.push(std::move(message));
                message = freshBatch();
            }
        }
        if (message.batch.rows > 0)
            m_channel.push(std::move(message));
        // Jet has no checksums: a damaged page reads as fewer rows without any error.
        if (rows != m_table->num_rows)
            fail("count",
                 m_name + " " + std::to_string(rows) + " " + std::to_string(m_table->num_rows));
        Message done;
        done.kind = Message::Kind::TableDone;
        done.rows = rows;
        done.defined = m_table->num_rows;
        m_channel.push(std::move(done));
    }

  private:
    static constexpr unsigned kBatchRows = 512;

    MdbColumn *column(unsigned i) const
    {
        return static_cast<MdbColumn *>(g_ptr_array_index(m_table->columns, i));
    }

    // Sends the table's statements, which the writer runs before its rows.
    void announce(const SortKeyRequest *key)
    {
        auto layout = std::make_shared<TableLayout>();
        layout->name = m_name;
        layout->columns = m_table->num_cols;
        layout->create = "CREATE TABLE " + quoted(m_name.c_str()) + " (";
        layout->insert = "INSERT INTO " + quoted(m_name.c_str()) + " VALUES (";
        m_buffers.resize(m_table->num_cols);
        for (unsigned i = 0; i < m_table->num_cols; ++i) {
            MdbColumn *col = column(i);
            layout->create += (i ? ", " : "") + quoted(col->name) + " " + declaredType(m_mdb, col);
            layout->insert += i ? ", ?" : "?";
            if (key && key->field == col->name)
                layout->keySource = static_cast<int>(i);
            if (bound(col->col_type)) {
                m_buffers[i].assign(m_bindSize, 0);
                mdb_bind_column(m_table, static_cast<int>(i + 1), m_buffers[i].data(), nullptr);
            }
        }
        if (layout->keySource >= 0) {
            layout->create += ", " + quoted(key->keyColumn.c_str()) + " BLOB";
            layout->insert += ", ?";
        }
        layout->create += ")";
        layout->insert += ")";
        Message message;
        message.kind = Message::Kind::Table;
        message.table = std::move(layout);
        m_channel.push(std::move(message));
    }

    Message freshBatch() const
    {
        Message message;
        message.kind = Message::Kind::Rows;
        message.batch.cells.reserve(kBatchRows * m_table->num_cols);
        message.batch.bytes.reserve(kBatchRows * 64);
        return message;
    }

    std::string where(unsigned i) const { return m_name + "." + column(i)->name; }

    // The raw bytes of a fixed-size value, checked against the page.
    const unsigned char *fixed(const MdbField &field, int size, unsigned i) const
    {
        if (field.siz != size || field.start < 0 ||
            field.start + size > static_cast<int>(m_mdb->fmt->pg_size))
            fail("value", where(i) + ": unreadable value");
        return m_mdb->pg_buf + field.start;
    }

    static void keep(Batch &batch, Cell &cell, const void *data, size_t size)
    {
        cell.offset = static_cast<unsigned>(batch.bytes.size());
        cell.size = static_cast<unsigned>(size);
        batch.bytes.append(static_cast<const char *>(data), size);
    }

    Cell capture(Batch &batch, unsigned i, const MdbField &field)
    {
        MdbColumn *col = column(i);
        Cell cell;
        if (col->col_type == MDB_BOOL) {
            // A Yes/No value lives in the null mask: a set bit is No.
            cell.kind = Cell::Kind::Integer;
            cell.integer = field.is_null ? 0 : 1;
            return cell;
        }
        if (field.is_null)
            return cell;
        switch (col->col_type) {
        case MDB_BYTE:
            cell.kind = Cell::Kind::Integer;
            cell.integer = *fixed(field, 1, i);
            return cell;
        case MDB_INT:
            cell.kind = Cell::Kind::Integer;
            cell.integer = readLittleEndian<int16_t>(fixed(field, 2, i));
            return cell;
        case MDB_LONGINT:
        case MDB_COMPLEX:
            cell.kind = Cell::Kind::Integer;
            cell.integer = readLittleEndian<int32_t>(fixed(field, 4, i));
            return cell;
        case MDB_MONEY:
            cell.kind = Cell::Kind::Real; // ten-thousandths in a whole number
            cell.real = static_cast<double>(readLittleEndian<int64_t>(fixed(field, 8, i))) / 1e4;
            return cell;
        case MDB_FLOAT: {
            // The shortest text of the single keeps 0.1 as 0.1 rather than 0.100000001.
            // to_chars/from_chars keep the decimal point whatever locale the process has.
            char shortest[32];
            const double single = readLittleEndian<float>(fixed(field, 4, i));
            const auto written = std::to_chars(std::begin(shortest), std::end(shortest), single,
                                               std::chars_format::general, 7);
            cell.kind = Cell::Kind::Real;
            cell.real = single;
            std::from_chars(shortest, written.ptr, cell.real);
            return cell;
        }
        case MDB_DOUBLE:
            cell.kind = Cell::Kind::Real;
            cell.real = readLittleEndian<double>(fixed(field, 8, i));
            return cell;
        case MDB_DATETIME: {
            const std::string date = jetDateText(readLittleEndian<double>(fixed(field, 8, i)));
            if (date.empty())
                fail("value", where(i) + ": date out of range");
            cell.kind = Cell::Kind::Text;
            keep(batch, cell, date.data(), date.size());
            return cell;
        }
        case MDB_BINARY:
            if (field.start < 0 || field.siz < 0 ||
                field.start + field.siz > static_cast<int>(m_mdb->fmt->pg_size))
                fail("value", where(i) + ": unreadable binary value");
            cell.kind = Cell::Kind::Blob;
            keep(batch, cell, m_mdb->pg_buf + field.start, static_cast<size_t>(field.siz));
            return cell;
        case MDB_OLE: {
            size_t size = 0;
            void *data = mdb_ole_read_full(m_mdb, col, &size);
            cell.kind = Cell::Kind::Blob;
            keep(batch, cell, data, data ? size : 0);
            std::free(data);
            return cell;
        }
        default: {
            const char *text = m_buffers[i].data();
            const size_t length = std::strlen(text);
            if (length >= m_bindSize - 1)
                fail("value", where(i) + ": text longer than the reader takes");
            cell.kind = Cell::Kind::Text;
            keep(batch, cell, text, length);
            return cell;
        }
        }
    }

    MdbHandle *m_mdb;
    std::string m_name;
    Channel &m_channel;
    size_t m_bindSize;
    TableDefinition m_definition;
    MdbTableDef *m_table;
    std::vector<std::vector<char>> m_buffers;
};

// --- Writing ---

void bindCell(sqlite3_stmt *stmt, int index, const Batch &batch, const Cell &cell)
{
    switch (cell.kind) {
    case Cell::Kind::Null:
        sqlite3_bind_null(stmt, index);
        return;
    case Cell::Kind::Integer:
        sqlite3_bind_int64(stmt, index, cell.integer);
        return;
    case Cell::Kind::Real:
        sqlite3_bind_double(stmt, index, cell.real);
        return;
    case Cell::Kind::Text:
        sqlite3_bind_text(stmt, index, batch.bytes.data() + cell.offset,
                          static_cast<int>(cell.size), SQLITE_STATIC);
        return;
    case Cell::Kind::Blob:
        sqlite3_bind_blob(stmt, index, batch.bytes.data() + cell.offset,
                          static_cast<int>(cell.size), SQLITE_STATIC);
        return;
    }
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

// Takes what the reader sends until the end, writing each table.
void writeTables(Channel &channel, Output &out, std::vector<TableReport> &reports)
{
    std::shared_ptr<const TableLayout> table;
    Statement stmt(nullptr, sqlite3_finalize);
    unsigned long written = 0;
    std::string key;
    for (;;) {
        Message message = channel.pop();
        switch (message.kind) {
        case Message::Kind::Table:
            table = message.table;
            // Names and types come from the file: a statement they break means a damaged
            // definition (two fields of one name, an empty name), not a write failure.
            out.exec(table->create, "table");
            stmt.reset(out.prepare(table->insert, "table"));
            written = 0;
            break;
        case Message::Kind::Rows: {
            const Batch &batch = message.batch;
            for (unsigned row = 0; row < batch.rows; ++row) {
                const Cell *cells = batch.cells.data() + static_cast<size_t>(row) * table->columns;
                for (unsigned i = 0; i < table->columns; ++i)
                    bindCell(stmt.get(), static_cast<int>(i + 1), batch, cells[i]);
                if (table->keySource >= 0) {
                    const Cell &source = cells[table->keySource];
                    const int index = static_cast<int>(table->columns + 1);
                    if (source.kind == Cell::Kind::Text) {
                        key = TurkishText::sortKey(
                            std::string_view(batch.bytes.data() + source.offset, source.size));
                        sqlite3_bind_blob(stmt.get(), index, key.data(),
                                          static_cast<int>(key.size()), SQLITE_TRANSIENT);
                    } else {
                        sqlite3_bind_null(stmt.get(), index);
                    }
                }
                out.step(stmt.get());
                ++written;
            }
            break;
        }
        case Message::Kind::TableDone:
            stmt.reset();
            if (written != message.rows)
                fail("write", table->name + ": " + std::to_string(written) + " rows written");
            reports.push_back({table->name, message.rows, message.defined});
            break;
        case Message::Kind::End:
            return;
        }
    }
}

// Runs on its own thread. After a failure it still takes messages until the end.
void writeAll(Channel &channel, Output &out, std::vector<TableReport> &reports,
              std::exception_ptr &error)
{
    try {
        writeTables(channel, out, reports);
        return;
    } catch (...) {
        error = std::current_exception();
    }
    channel.writerFailed();
    while (channel.pop().kind != Message::Kind::End) {
    }
}

const SortKeyRequest *keyFor(const std::vector<SortKeyRequest> &sortKeys, const char *table)
{
    const SortKeyRequest *key = nullptr;
    for (const SortKeyRequest &request : sortKeys)
        if (request.table == table)
            key = &request;
    return key;
}

} // namespace

Output::Output(const std::string &path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(m_db);
        fail("write", "cannot create " + path);
    }
    // Larger pages: the item list reads 200,000 index entries at every start, and
    // reads them faster from fewer pages.
    exec("PRAGMA page_size=16384");
    // The file is put into use only when complete: no journal is worth keeping. Nothing
    // goes to a temporary file either: the reader may create no file but this one.
    exec("PRAGMA journal_mode=OFF");
    exec("PRAGMA synchronous=OFF");
    exec("PRAGMA temp_store=MEMORY");
    exec("PRAGMA cache_size=-32768");
    exec("BEGIN");
}

Output::~Output()
{
    sqlite3_close(m_db);
}

void Output::exec(const std::string &sql, const char *code)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "?";
        sqlite3_free(message);
        fail(code, text);
    }
}

sqlite3_stmt *Output::prepare(const std::string &sql, const char *code)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        fail(code, sqlite3_errmsg(m_db));
    return stmt;
}

void Output::step(sqlite3_stmt *stmt)
{
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail("write", sqlite3_errmsg(m_db));
    sqlite3_reset(stmt);
}

std::vector<TableReport> copyTables(MdbHandle *mdb, Output &out,
                                    const std::vector<SortKeyRequest> &sortKeys, size_t bindSize)
{
    mdb_set_bind_size(mdb, static_cast<int>(bindSize));
    const auto userTables = readCatalogue(mdb, bindSize);
    // Reading the Jet pages and writing SQLite pages take about as long as each other:
    // each gets a thread.
    Channel channel;
    std::vector<TableReport> reports;
    std::exception_ptr writerError;
    std::thread writer(writeAll, std::ref(channel), std::ref(out), std::ref(reports),
                       std::ref(writerError));
    std::exception_ptr readerError;
    unsigned tables = 0;
    try {
        for (const auto &entry : userTables) {
            TableReader(mdb, entry.get(), keyFor(sortKeys, entry->object_name), channel, bindSize)
                .readRows();
            ++tables;
        }
    } catch (const Channel::WriterStopped &) {
        // The writer's own failure is the one to tell.
    } catch (...) {
        readerError = std::current_exception();
    }
    channel.push(Message{});
    writer.join();
    if (writerError)
        std::rethrow_exception(writerError);
    if (readerError)
        std::rethrow_exception(readerError);
    // A catalogue without a single table of the user's: its pages are damaged.
    if (tables == 0)
        fail("empty", "no user table");
    return reports;
}

} // namespace JetConversion
