// Catalogue volume figures at 200,000 items: the import through the reader program next
// to a bare libmdb scan of the same tables, and the listed-items query with positioning.
#include "bare_scan.h"
#include "catalogue/local_catalogue.h"
#include "catalogue/stock_items.h"
#include "platform/jet_reader/helper_process_reader.h"
#include "sale/sale_line.h"
#include "scaled_catalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

namespace
{

const QString kBig = QStringLiteral(VELMORA_SHARED_FIXTURES "/big/Stok.Mdb");
constexpr double kBigRows = 200000 + 5 + 6;

double peakChildMiB()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss / 1024.0;
}

double peakSelfMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

bool haveBig(benchmark::State &state)
{
    if (QFile::exists(kBig))
        return true;
    state.SkipWithError("../shared/fixtures/big is absent");
    return false;
}

void BM_ImportThroughReader(benchmark::State &state)
{
    if (!haveBig(state))
        return;
    QTemporaryDir dir;
    HelperProcessJetReader reader(QStringLiteral(VELMORA_JET_READER));
    for (auto _ : state) {
        QString message;
        if (!LocalCatalogue::importFile(LocalCatalogue::File::Stock, kBig,
                                        dir.filePath(QStringLiteral("Stok.db")), reader, &message))
            state.SkipWithError(qPrintable(message));
    }
    state.counters["rows/s"] =
        benchmark::Counter(kBigRows * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["reader_peak_MiB"] = peakChildMiB();
}

void BM_BareLibmdbScan(benchmark::State &state)
{
    if (!haveBig(state))
        return;
    for (auto _ : state)
        bareLibmdbScan(kBig);
    state.counters["rows/s"] =
        benchmark::Counter(kBigRows * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["self_peak_MiB"] = peakSelfMiB();
}

// The big catalogue converted once, for the benchmarks that read it.
QString bigLocal(benchmark::State &state)
{
    static QTemporaryDir dir;
    static QString local;
    if (local.isEmpty() && haveBig(state)) {
        HelperProcessJetReader reader(QStringLiteral(VELMORA_JET_READER));
        const QString path = dir.filePath(QStringLiteral("Stok.db"));
        QString message;
        if (LocalCatalogue::importFile(LocalCatalogue::File::Stock, kBig, path, reader, &message))
            local = path;
        else
            state.SkipWithError(qPrintable(message));
    }
    return local;
}

// The start-up's item list: read the listed items with every name in order, and read the
// items at rows spread over the list.
void BM_ListedItemsQuery(benchmark::State &state)
{
    const QString local = bigLocal(state);
    if (local.isEmpty())
        return;
    for (auto _ : state) {
        StockItems items;
        items.RefreshDataSource(local);
        for (int position : {0, 50000, 100000, 189779})
            benchmark::DoNotOptimize(items.itemAt(position));
        state.counters["items"] = items.count();
    }
    state.counters["self_peak_MiB"] = peakSelfMiB();
}

// What the search field's second touch costs: the prefix search in the list's order, with
// letter case ignored under Turkish rules. Prefixes found early, late, in the middle of
// names, and not at all (which runs the search twice; with a leading star, over every name).
const char *const kPrefixes[] = {"KAZAK", "YELEK ORGANİK", "*FERMUARLI", "YOKBÖYLE", "*YOKBÖYLE"};

void BM_PrefixFindFirst(benchmark::State &state)
{
    const QString local = bigLocal(state);
    if (local.isEmpty())
        return;
    StockItems items;
    items.RefreshDataSource(local);
    const QString typed = QString::fromUtf8(kPrefixes[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaleLine::findByPrefix(items, typed));
    state.SetLabel(kPrefixes[state.range(0)]);
}

// The local catalogue at scale `index` (50,000, 200,000, 1,000,000 items).
QString scaledStock(benchmark::State &state, int index)
{
    QString error;
    const QString folder = ScaledCatalogue::folder(ScaledCatalogue::kScales[index], &error);
    if (folder.isEmpty())
        state.SkipWithError(qPrintable(error));
    return folder.isEmpty() ? folder : folder + QStringLiteral("/Stok.db");
}

// The station's sale line with the listed items of a local catalogue.
struct ListedLine {
    SharedState shared;
    SaleLine line{shared};
    explicit ListedLine(const QString &stockFile) { line.openItems(stockFile, nullptr); }
};

// The search field's search as the station runs it: from the names kept when the list
// was opened (same results as above, İ/I retry included); at each scale (range 0) for
// each prefix (range 1).
void BM_PrefixSearchKeptNames(benchmark::State &state)
{
    const QString local = scaledStock(state, int(state.range(0)));
    if (local.isEmpty())
        return;
    ListedLine listed(local);
    SaleLine &line = listed.line;
    const QString typed = QString::fromUtf8(kPrefixes[state.range(1)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(line.find(typed));
    state.counters["items"] = line.itemNames().size();
    state.SetLabel(kPrefixes[state.range(1)]);
}

// A scanned code found as the station finds it: the item's barcode by its index, then its
// place in the list; the item last in the list's order (the farthest place); at each scale,
// beside the name search above.
void BM_ScannedBarcode(benchmark::State &state)
{
    const QString local = scaledStock(state, int(state.range(0)));
    if (local.isEmpty())
        return;
    ListedLine listed(local);
    SaleLine &line = listed.line;
    QString error;
    const std::unique_ptr<Database> db = Database::open(local, &error);
    Statement last(*db,
                   QStringLiteral("SELECT Barkod FROM StokKartlar WHERE NOT StokGizle ORDER "
                                  "BY StokGizle DESC, StokAdiSira DESC, StokAdi DESC LIMIT 1"));
    const QString barkod =
        last.step() ? last.value(0, QStringLiteral("TEXT")).toString() : QString();
    int row = -1;
    for (auto _ : state)
        benchmark::DoNotOptimize(row = line.findBarcode(barkod));
    if (row < 0)
        state.SkipWithError("the last item's barcode was not found");
    state.counters["items"] = line.itemNames().size();
    state.counters["row"] = row;
}

// What the start-up pays for the list: the listed items read in one pass, and the names
// kept for the search; at each scale.
void BM_OpenItems(benchmark::State &state)
{
    const QString local = scaledStock(state, int(state.range(0)));
    if (local.isEmpty())
        return;
    for (auto _ : state) {
        SharedState shared;
        SaleLine line(shared);
        line.openItems(local, nullptr);
        state.counters["items"] = line.itemNames().size();
    }
    state.counters["self_peak_MiB"] = peakSelfMiB();
}

// The same table searched by SQLite's own LIKE (ASCII case folding, no order): the floor
// of what a scan of these rows costs.
void BM_PlainLikeScan(benchmark::State &state)
{
    const QString local = bigLocal(state);
    if (local.isEmpty())
        return;
    QString error;
    const std::unique_ptr<Database> db = Database::open(local, &error);
    QString pattern = QString::fromUtf8(kPrefixes[state.range(0)]) + QLatin1Char('%');
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    for (auto _ : state) {
        Statement s(*db, QStringLiteral("SELECT rowid FROM StokKartlar WHERE StokGizle = 0 AND "
                                        "StokAdi LIKE ? LIMIT 1"));
        s.bind(1, pattern);
        benchmark::DoNotOptimize(s.step());
    }
    state.SetLabel(kPrefixes[state.range(0)]);
}

} // namespace

BENCHMARK(BM_ImportThroughReader)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BareLibmdbScan)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ListedItemsQuery)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PrefixFindFirst)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefixSearchKeptNames)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScannedBarcode)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLikeScan)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenItems)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_MAIN();
