// velmora-jet-reader: copies every user table of one Jet (Access) file into a new SQLite
// file. Runs as a child of the station, because the Jet library can crash or loop on a
// damaged file; the station only ever opens what this program finished.
//
//   velmora-jet-reader <input.mdb> <output.sqlite>
//
// On success it writes "<output>" (via "<output>.partial"), prints
// "TABLE <name> <rows> <rows the definition states>" per table and exits 0. On failure it
// prints one line "ERROR <code> <detail>" and exits 2; codes: open, catalog, empty (no
// table), table, count, value, write. It dies with the process that started it.

#include <glib.h> // before mdbtools.h, which declares glib types in C linkage
#include <mdbtools.h>
#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr size_t kBindSize = 1 << 20; // a Memo up to 1 MiB of UTF-8
constexpr int kOffsetMask = 0x1fff;

// The report goes to the original standard output; the library's own prints go nowhere.
FILE *g_report = stdout;

void takeStandardOutput()
{
    const int report = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (report < 0 || devNull < 0)
        return;
    dup2(devNull, STDOUT_FILENO);
    close(devNull);
    if (FILE *f = fdopen(report, "w"))
        g_report = f;
}

[[noreturn]] void fail(const char *code, const std::string &detail)
{
    std::fprintf(g_report, "ERROR %s %s\n", code, detail.c_str());
    std::fflush(g_report);
    std::_Exit(2);
}

void limitResources()
{
    rlimit memory{2048ul << 20, 2048ul << 20};
    setrlimit(RLIMIT_AS, &memory);
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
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

double readDouble(const unsigned char *p)
{
    double value;
    std::memcpy(&value, p, sizeof value); // Jet stores little-endian, as does this machine
    return value;
}

class Writer
{
  public:
    explicit Writer(const std::string &path)
    {
        std::remove(path.c_str());
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            fail("write", "cannot create " + path);
        exec("PRAGMA journal_mode=OFF");
        exec("PRAGMA synchronous=OFF");
        exec("BEGIN");
    }
    ~Writer() { sqlite3_close(m_db); }

    // `code` names what a failure means: "write" for the output file, "table" when the
    // statement comes from the Jet file's own definition (a damaged one).
    void exec(const std::string &sql, const char *code = "write")
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "?";
            sqlite3_free(message);
            fail(code, text);
        }
    }

    sqlite3_stmt *prepare(const std::string &sql, const char *code = "write")
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            fail(code, sqlite3_errmsg(m_db));
        return stmt;
    }

    void step(sqlite3_stmt *stmt)
    {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail("write", sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

  private:
    sqlite3 *m_db = nullptr;
};

void bindValue(sqlite3_stmt *stmt, int index, MdbHandle *mdb, MdbColumn *col, const MdbField &field,
               const char *text, const std::string &where)
{
    if (col->col_type == MDB_BOOL) {
        // A Yes/No value lives in the null mask: a set bit is No.
        sqlite3_bind_int(stmt, index, field.is_null ? 0 : 1);
        return;
    }
    if (field.is_null) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (col->col_type) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        sqlite3_bind_int64(stmt, index, std::strtoll(text, nullptr, 10));
        return;
    case MDB_FLOAT: {
        char shortest[32];
        std::snprintf(shortest, sizeof shortest, "%.7g", std::strtof(text, nullptr));
        sqlite3_bind_double(stmt, index, std::strtod(shortest, nullptr));
        return;
    }
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        sqlite3_bind_double(stmt, index, std::strtod(text, nullptr));
        return;
    case MDB_DATETIME: {
        if (field.siz != 8 || field.start < 0 || field.start + 8 > static_cast<int>(MDB_PGSIZE))
            fail("value", where + ": unreadable date");
        const std::string date = jetDateText(readDouble(mdb->pg_buf + field.start));
        if (date.empty())
            fail("value", where + ": date out of range");
        sqlite3_bind_text(stmt, index, date.c_str(), -1, SQLITE_TRANSIENT);
        return;
    }
    case MDB_BINARY:
        if (field.start < 0 || field.siz < 0 ||
            field.start + field.siz > static_cast<int>(MDB_PGSIZE))
            fail("value", where + ": unreadable binary value");
        sqlite3_bind_blob(stmt, index, mdb->pg_buf + field.start, field.siz, SQLITE_TRANSIENT);
        return;
    case MDB_OLE: {
        size_t size = 0;
        void *data = mdb_ole_read_full(mdb, col, &size);
        sqlite3_bind_blob(stmt, index, data, static_cast<int>(size), SQLITE_TRANSIENT);
        std::free(data);
        return;
    }
    default:
        if (std::strlen(text) >= kBindSize - 1)
            fail("value", where + ": text longer than the reader takes");
        sqlite3_bind_text(stmt, index, text, -1, SQLITE_TRANSIENT);
        return;
    }
}

void copyTable(MdbHandle *mdb, MdbCatalogEntry *entry, Writer &out)
{
    const std::string name = entry->object_name;
    MdbTableDef *table = mdb_read_table(entry);
    if (!table)
        fail("table", name);
    if (!mdb_read_columns(table))
        fail("table", name);
    const unsigned cols = table->num_cols;
    if (cols == 0)
        fail("table", name + " has no fields");

    std::string create = "CREATE TABLE " + quoted(entry->object_name) + " (";
    std::string insert = "INSERT INTO " + quoted(entry->object_name) + " VALUES (";
    std::vector<std::vector<char>> buffers(cols);
    for (unsigned i = 0; i < cols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        create += (i ? ", " : "") + quoted(col->name) + " " + declaredType(mdb, col);
        insert += i ? ", ?" : "?";
        buffers[i].assign(kBindSize, 0);
        mdb_bind_column(table, static_cast<int>(i + 1), buffers[i].data(), nullptr);
    }
    // Names and types come from the file: a statement they break means a damaged
    // definition (two fields of one name, an empty name), not a write failure.
    out.exec(create + ")", "table");
    sqlite3_stmt *stmt = out.prepare(insert + ")", "table");

    std::vector<MdbField> fields(cols);
    unsigned long rows = 0;
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        // The bound texts cannot tell a null from an empty text; the row's null mask can.
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, static_cast<int>(table->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(table, start & kOffsetMask, size, fields.data()) < 0)
            fail("table", name + ": row " + std::to_string(rows + 1) + " unreadable");
        for (unsigned i = 0; i < cols; ++i) {
            const int colnum = fields[i].colnum;
            if (colnum < 0 || static_cast<unsigned>(colnum) >= cols)
                fail("table", name + ": row " + std::to_string(rows + 1) + " unreadable");
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, colnum));
            bindValue(stmt, colnum + 1, mdb, col, fields[i], buffers[colnum].data(),
                      name + "." + col->name);
        }
        out.step(stmt);
        ++rows;
    }
    sqlite3_finalize(stmt);
    // Jet has no checksums: a damaged page reads as fewer rows without any error.
    if (rows != table->num_rows)
        fail("count", name + " " + std::to_string(rows) + " " + std::to_string(table->num_rows));
    std::fprintf(g_report, "TABLE %s %lu %lu\n", name.c_str(), rows,
                 static_cast<unsigned long>(table->num_rows));
    mdb_free_tabledef(table);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <input.mdb> <output.sqlite>\n", argv[0]);
        return 64;
    }
    // The reader dies with the station: a crashed station leaves no reader writing on.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        return 3; // the station was already gone
    limitResources();
    takeStandardOutput();
    setenv("MDB_JET3_CHARSET", "CP1254", 1); // Turkish single-byte text in Jet3 files
    setenv("MDBICONV", "UTF-8", 1);

    const std::string input = argv[1];
    const std::string output = argv[2];
    const std::string partial = output + ".partial";

    MdbHandle *mdb = mdb_open(input.c_str(), MDB_NOFLAGS);
    if (!mdb)
        fail("open", input);
    mdb_set_bind_size(mdb, kBindSize);
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        fail("catalog", input);

    {
        Writer out(partial);
        unsigned tables = 0;
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry)) {
                copyTable(mdb, entry, out);
                ++tables;
            }
        }
        // A catalogue without a single table of the user's: its pages are damaged.
        if (tables == 0)
            fail("empty", input);
        out.exec("COMMIT");
    }
    mdb_close(mdb);
    if (std::rename(partial.c_str(), output.c_str()) != 0)
        fail("write", "cannot rename " + partial);
    std::fflush(g_report);
    return 0;
}
