// The labels' journal as the counter and the owner meet it: a label's entry (written before
// it is sent, its job and its end after), the day's page with 10,000 labels, and the
// owner's report over 10 counters × 30 days; each beside the plain work under it (the
// same labels read from the journal, the same files' bytes read).
#include "app/label_history_dialog.h"
#include "journal/day_report.h"
#include "journal/journal_csv.h"
#include "journal/journal_record.h"
#include "journal/label_journal.h"
#include "widgets/design_scale.h"
#include "widgets_benchmark_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

JournalEntry sale(const QDateTime &at, int i)
{
    JournalEntry e;
    e.time = at;
    e.station = QStringLiteral("Kasa 1");
    e.salesperson = QStringList{QStringLiteral("AYŞE"), QStringLiteral("CEM"),
                                QStringLiteral("ÇAĞLA"), QStringLiteral("ZEYNEP")}[i % 4];
    e.salespersonIndex = i % 4;
    e.itemCode = QStringLiteral("8690001%1").arg(i % 1000, 6, 10, QLatin1Char('0'));
    e.itemName = QStringLiteral("ŞİFON EŞARP %1").arg(i % 500);
    e.quantity = QStringLiteral("2,5");
    e.price = QStringLiteral("12,5");
    e.amountCents = 3125;
    e.code = e.itemCode + QStringLiteral("00025000125002");
    e.printer = QStringLiteral("VelmoraRaw");
    e.language = QStringLiteral("PDF");
    e.job = i + 1;
    e.end = i % 50 ? LabelEnd::Printed : LabelEnd::NotTaken;
    return e;
}

// A journal with `count` labels today, from 09:00 on.
void fillToday(const QString &folder, int count)
{
    QString error;
    auto journal = LabelJournal::open(folder, LabelJournal::Mode::Write, &error);
    const QDateTime nine(QDate::currentDate(), QTime(9, 0));
    for (int i = 0; i < count; ++i)
        journal->add(sale(nine.addSecs(i * 3), i), &error);
}

// What the labels' thread adds to each label: the entry before, the job, the end.
void BM_LabelEntry(benchmark::State &state)
{
    QTemporaryDir folder;
    JournalRecord record(folder.path(), QStringLiteral("Kasa 1"), 90);
    LabelJob::Request request;
    request.inputs.salesperson = QStringLiteral("AYŞE");
    request.inputs.quantity = QStringLiteral("2,5");
    request.inputs.price = QStringLiteral("12,5");
    request.inputs.item = QStringLiteral("ŞİFON EŞARP");
    request.inputs.barkod = QStringLiteral("8690001");
    request.device = QStringLiteral("VelmoraRaw");
    LabelJob::Result result;
    result.outcome = LabelJob::Outcome::Printed;
    result.jobState = QStringLiteral("completed");
    record.begin(request); // the journal opened, as at the day's first label
    for (auto _ : state) {
        const qint64 entry = record.begin(request);
        record.submitted(entry, 42, QStringLiteral("PDF"));
        record.ended(entry, request, result);
    }
}

void BM_DayRead(benchmark::State &state)
{
    QTemporaryDir folder;
    fillToday(folder.path(), int(state.range(0)));
    for (auto _ : state) {
        QString error;
        auto journal = LabelJournal::open(folder.path(), LabelJournal::Mode::Read, &error);
        benchmark::DoNotOptimize(journal->between(QDate::currentDate(), QDate::currentDate()));
    }
}

// "Etiket Geçmişi" from the touch to its first paint: the day read, totalled, listed.
void BM_DayPageOpens(benchmark::State &state)
{
    QTemporaryDir folder;
    fillToday(folder.path(), int(state.range(0)));
    for (auto _ : state) {
        LabelHistoryDialog page(folder.path(), {}, DesignScale());
        page.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(page.isVisible());
    }
}

// 10 counters × 30 days of 400 labels each, as the stations leave them on the server.
QString serverFolder(QTemporaryDir &dir)
{
    const QDate last = QDate::currentDate();
    for (int counter = 0; counter < 10; ++counter) {
        const QString folder =
            dir.filePath(QStringLiteral("Etiketler/Kasa-%1_0000000%1").arg(counter));
        QDir().mkpath(folder);
        StationReport station;
        station.name = QStringLiteral("Kasa %1").arg(counter);
        station.catalogueDate = QDateTime(last, QTime(7, 0));
        QFile report(folder + QStringLiteral("/istasyon.txt"));
        report.open(QIODevice::WriteOnly);
        report.write(station.text(QStringLiteral("id"), QDateTime(last, QTime(20, 0))));
        for (int day = 0; day < 30; ++day) {
            const QDate date = last.addDays(-day);
            QVector<JournalEntry> entries;
            for (int i = 0; i < 400; ++i)
                entries << sale(QDateTime(date, QTime(9, 0)).addSecs(i * 90), i);
            QFile file(folder + QStringLiteral("/%1.csv").arg(date.toString(Qt::ISODate)));
            file.open(QIODevice::WriteOnly);
            file.write(JournalCsv::write(entries));
        }
    }
    return dir.path();
}

void BM_ReportFilesRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = serverFolder(dir);
    for (auto _ : state) {
        qint64 bytes = 0;
        QDir counters(root + QStringLiteral("/Etiketler"));
        for (const QString &counter : counters.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &name : QDir(counters.filePath(counter)).entryList(QDir::Files)) {
                QFile file(counters.filePath(counter) + QLatin1Char('/') + name);
                file.open(QIODevice::ReadOnly);
                bytes += file.readAll().size();
            }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_ReportOf30Days(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = serverFolder(dir);
    const QDate last = QDate::currentDate();
    for (auto _ : state) {
        const DayReport::Source source = DayReport::readFolder(root, last.addDays(-29), last);
        benchmark::DoNotOptimize(DayReport::html(source, last.addDays(-29), last));
    }
}

} // namespace

BENCHMARK(BM_LabelEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayRead)->Unit(benchmark::kMillisecond)->Arg(10000)->UseRealTime();
BENCHMARK(BM_DayPageOpens)->Unit(benchmark::kMillisecond)->Arg(10000)->UseRealTime();
BENCHMARK(BM_ReportFilesRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReportOf30Days)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    return runWidgetsBenchmarks(argc, argv);
}
