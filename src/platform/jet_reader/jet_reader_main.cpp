// velmora-jet-reader: copies every user table of one Jet (Access) file into a new SQLite
// file. Runs as a child of the station, because the Jet library can crash or loop on a
// damaged file and a crafted one could take it over: the reader confines itself (see
// reader_confinement.h) before the library reads a byte, and the station only ever opens
// what this program finished.
//
//   velmora-jet-reader [--sort-key <table>.<field>=<key field>]... <input.mdb> <output.sqlite>
//
// With --sort-key StokKartlar.StokAdi=StokAdiSira the table gets one more field,
// StokAdiSira, holding the sort key of StokAdi (see TurkishText::sortKey).
//
// It writes "<output>.partial" only: the confined reader may create no other file, so the
// station puts the finished file in place. On success it prints "CONFINED landlock=<abi>",
// "TABLE <name> <rows> <rows the definition states>" per table and "DONE", and exits 0.
// On failure it prints one line "ERROR <code> <detail>" and exits 2; codes: confine, open,
// catalog, empty (no table), table, count, value, write. It dies with the process that
// started it (named by VELMORA_STATION_PID when set, else its parent).

#include "jet_conversion.h"
#ifndef VELMORA_READER_UNCONFINED
#include "reader_confinement.h"
#endif

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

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

[[noreturn]] void reportFailure(const std::string &code, const std::string &detail)
{
    std::fprintf(g_report, "ERROR %s %s\n", code.c_str(), detail.c_str());
    std::fflush(g_report);
    std::_Exit(2);
}

[[noreturn]] void usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s [--sort-key <table>.<field>=<key field>]... <input.mdb> "
                 "<output.sqlite>\n",
                 program);
    std::exit(64);
}

// The reader dies with the station: a crashed station leaves no reader writing on. A
// station killed before the signal was asked for is not there to send it: the station
// names itself, and a reader whose station is gone stops here.
bool stationAlive()
{
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const char *station = std::getenv("VELMORA_STATION_PID");
    return getppid() == parent &&
           !(station && kill(static_cast<pid_t>(std::atol(station)), 0) != 0 && errno == ESRCH);
}

void convert(const std::string &input, const std::string &partial,
             const std::vector<JetConversion::SortKeyRequest> &sortKeys)
{
    std::remove(partial.c_str()); // a run before may have left one
    JetConversion::Output out(partial);
#ifndef VELMORA_READER_UNCONFINED
    const ReaderConfinement::Outcome confined = ReaderConfinement::apply(input, partial);
    std::fprintf(g_report, "CONFINED landlock=%d\n", confined.landlockAbi);
#else
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
#endif
    MdbHandle *mdb = mdb_open(input.c_str(), MDB_NOFLAGS);
    if (!mdb)
        throw JetConversion::Failure("open", input);
    std::vector<JetConversion::TableReport> tables;
    try {
        tables = JetConversion::copyTables(mdb, out, sortKeys);
    } catch (const JetConversion::Failure &failure) {
        // Which file had no catalogue or no table is the one thing worth saying.
        if (failure.code() == "catalog" || failure.code() == "empty")
            throw JetConversion::Failure(failure.code(), input);
        throw;
    }
    out.commit();
    mdb_close(mdb);
    for (const JetConversion::TableReport &table : tables)
        std::fprintf(g_report, "TABLE %s %lu %lu\n", table.name.c_str(), table.rows, table.defined);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<JetConversion::SortKeyRequest> sortKeys;
    int arg = 1;
    for (; arg + 1 < argc && std::strcmp(argv[arg], "--sort-key") == 0; arg += 2) {
        const std::string spec = argv[arg + 1];
        const size_t dot = spec.find('.');
        const size_t equals = spec.find('=');
        if (dot == std::string::npos || equals == std::string::npos || equals < dot)
            usage(argv[0]);
        sortKeys.push_back(
            {spec.substr(0, dot), spec.substr(dot + 1, equals - dot - 1), spec.substr(equals + 1)});
    }
    if (argc - arg != 2)
        usage(argv[0]);
    if (!stationAlive())
        return 3;
    takeStandardOutput();
    setenv("MDB_JET3_CHARSET", "CP1254", 1); // Turkish single-byte text in Jet3 files
    setenv("MDBICONV", "UTF-8", 1);

    try {
        convert(argv[arg], std::string(argv[arg + 1]) + ".partial", sortKeys);
    } catch (const JetConversion::Failure &failure) {
        reportFailure(failure.code(), failure.what());
    } catch (const std::bad_alloc &) {
        reportFailure("value", "out of memory");
    }
    std::fprintf(g_report, "DONE\n");
    std::fflush(g_report);
    return 0;
}
