// Fuzz target: the Jet reader's parsing path (the Jet library opening a file, its
// catalogue, each user table's definition and rows, the values cracked from the pages and
// the SQLite statements made from the file's names), with the item table's sort key.
// Built and run by scripts/fuzz (libFuzzer with AddressSanitizer and UBSan).
//
// The Jet library is the system's, not instrumented: libFuzzer sees only this code's
// branches. What the library found in the input (its version, the tables and their row
// counts, where the reading stopped) is handed to libFuzzer
// as extra counters, so an input that reaches a new shape of file is kept.

#include "platform/jet_reader/jet_conversion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr size_t kCounters = 1 << 14;
__attribute__((section("__libfuzzer_extra_counters"))) uint8_t g_counters[kCounters];

void feature(uint64_t kind, uint64_t value)
{
    const uint64_t key = (kind * 0x9E3779B97F4A7C15ull) ^ (value * 0xC2B2AE3D27D4EB4Full);
    uint8_t &counter = g_counters[(key ^ (key >> 29)) % kCounters];
    if (counter < 255)
        ++counter;
}

uint64_t bucket(uint64_t n)
{
    uint64_t b = 0;
    while (n) {
        n >>= 1;
        ++b;
    }
    return b;
}

// What the library made of the file's header.
void describe(MdbHandle *mdb)
{
    feature(1, static_cast<uint64_t>(mdb->f->jet_version));
    feature(2, bucket(static_cast<uint64_t>(mdb->f->map_sz)));
}

void describeFailure(const JetConversion::Failure &failure)
{
    uint64_t code = 0;
    for (char c : failure.code())
        code = code * 31 + static_cast<unsigned char>(c);
    feature(5, code);
}

void describeTables(const std::vector<JetConversion::TableReport> &tables)
{
    feature(6, bucket(tables.size()));
    for (const auto &table : tables)
        feature(7, bucket(table.rows) * 64 + bucket(table.defined));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("MDB_JET3_CHARSET", "CP1254", 1);
    setenv("MDBICONV", "UTF-8", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The library opens a path: the input lives in a memory file.
    static const int fd = memfd_create("jet-input", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();

    MdbHandle *mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
    if (!mdb) {
        feature(0, 0);
        return 0;
    }
    try {
        JetConversion::Output out(":memory:");
        // A small bind size keeps each run fast; the checks against it are the same.
        const auto tables =
            JetConversion::copyTables(mdb, out, {{"StokKartlar", "StokAdi", "StokAdiSira"}}, 4096);
        describeTables(tables);
        out.commit();
    } catch (const JetConversion::Failure &failure) {
        describeFailure(failure);
    }
    describe(mdb);
    mdb_close(mdb);
    return 0;
}
