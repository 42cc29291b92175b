#pragma once

// The Jet reader's work: every user table of one Jet (Access) file copied into an SQLite
// database, fields in their order, values by their Jet type. Shared by the reader program
// and the fuzz target, so both parse outside files by the same code.

#include <glib.h> // before mdbtools.h, which declares glib types in C linkage
#include <mdbtools.h>
#include <sqlite3.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace JetConversion
{

// Why a conversion stopped. `code` is one of: open, catalog, empty (no table), table,
// count, value, write.
class Failure : public std::runtime_error
{
  public:
    Failure(std::string code, const std::string &detail)
        : std::runtime_error(detail), m_code(std::move(code))
    {
    }
    const std::string &code() const { return m_code; }

  private:
    std::string m_code;
};

// A stored sort key: the extra column `keyColumn` of `table` holds the key of `field`.
struct SortKeyRequest {
    std::string table;
    std::string field;
    std::string keyColumn;
};

struct TableReport {
    std::string name;
    unsigned long rows = 0;
    unsigned long defined = 0; // rows the table's definition states
};

// The SQLite file the tables go to, in one transaction. It is opened (and created) when
// made, before any Jet byte is read: the reader confines itself in between.
class Output
{
  public:
    explicit Output(const std::string &path);
    ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // `code` names what a failure means: "write" for the output file, "table" when the
    // statement comes from the Jet file's own definition (a damaged one).
    void exec(const std::string &sql, const char *code = "write");
    sqlite3_stmt *prepare(const std::string &sql, const char *code = "write");
    void step(sqlite3_stmt *stmt);
    void commit() { exec("COMMIT"); }

  private:
    sqlite3 *m_db = nullptr;
};

// Copies every user table of the open `mdb` into `out` (not committed). Throws Failure.
// `bindSize` bounds a text or Memo value in bytes of UTF-8.
std::vector<TableReport> copyTables(MdbHandle *mdb, Output &out,
                                    const std::vector<SortKeyRequest> &sortKeys,
                                    size_t bindSize = size_t(1) << 20);

} // namespace JetConversion
