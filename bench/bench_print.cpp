// Label printing: from the press to the job accepted by CUPS (raw label-printer queue of
// scripts/services/cups), and the page rendering alone at 203 dpi.
#include "platform/cups_print_service.h"
#include "printing/label_job.h"
#include "printing/label_painter.h"
#include "settings/settings_store.h"
#include "support/label_example.h"

#include <QApplication>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

void BM_RenderLabel203(benchmark::State &state)
{
    const LabelPage page{exampleLabel(), *encodeCode128(*Label::data(exampleLabel())),
                         *Label::barcodeSize(0), std::nullopt, QStringLiteral("Courier New Tur")};
    QImage image(4 * 203, 3 * 203, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(203 / 0.0254));
    image.setDotsPerMeterY(qRound(203 / 0.0254));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        drawLabel(painter, page, 4 * 1440, 4 * 1440);
    }
}

void BM_PressToAccepted(benchmark::State &state)
{
    const QString queue = QStringLiteral("VelmoraRaw");
    if (QPrinterInfo::printerInfo(queue).isNull()) {
        state.SkipWithError("no CUPS test queue: run scripts/services/cups start");
        return;
    }
    QTemporaryDir config;
    SettingsStore settings(QStringLiteral("Velmora Vovarid"), config.path());
    settings.WriteSetting(QStringLiteral("Vovarid"), QStringLiteral("Prnn0"), queue);
    CupsPrintService service;
    LabelJob job(service);
    const LabelJob::Request request = LabelJob::requestAtPress(settings, exampleLabel(), 0, 0);
    for (auto _ : state)
        if (job.print(request).outcome != LabelJob::Outcome::Printed)
            state.SkipWithError("the label was not printed");
}

} // namespace

BENCHMARK(BM_RenderLabel203)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressToAccepted)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
