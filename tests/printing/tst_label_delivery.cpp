// Every way a label's delivery ends, on a print system of the test's own: which outcome
// the job reports, what it did to the queue, and what it handed over. The same outcomes
// on the real scheduler are in tst_label_job and tst_label_printers.
#include "printing/label_check.h"
#include "printing/label_job.h"
#include "support/fake_print_service.h"
#include "support/label_bytes.h"
#include "support/label_example.h"
#include "support/print_check.h"
#include "support/stand_in_printer.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace
{
using Outcome = LabelJob::Outcome;
using Setup = std::function<void(FakePrintService &, LabelJob::Request &)>;

const QString kCode = QStringLiteral("869000100025000125002"); // the example's, salesperson 03

PaperSize paper(double width, double height)
{
    return {QStringLiteral("Custom.%1x%2mm").arg(width).arg(height), {width, height}, false, {}};
}

void rawTspl(FakePrintService &s, LabelJob::Request &)
{
    s.printer = {false, QStringLiteral("MFG:TSC;CMD:TSPL2;"), QStringLiteral("usb://TSC/TE200")};
}

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(LabelJob::Outcome)

class TstLabelDelivery : public QObject
{
    Q_OBJECT

  private slots:
    // clang-format off
    void outcomes_data()
    {
        using S = FakePrintService;
        using R = LabelJob::Request;
        using Q = PrintSession::QueueState;
        using E = PrintSession::JobEnd;
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("language"); // what it went in; "" not sent
        const QStringList purged{"purge Etiket"}, sentPdf{"purge Etiket", "submit Etiket PDF Custom.50x30mm"};
        const QStringList sentRaw{"purge Etiket", "submit Etiket raw"};
        QTest::newRow("a driver's queue") << Setup([](S &, R &) {}) << Outcome::Printed << sentPdf << "PDF";
        QTest::newRow("no printer stored") << Setup([](S &, R &r) { r.device.clear(); }) << Outcome::NoPrinter << QStringList() << "";
        QTest::newRow("printer not installed") << Setup([](S &s, R &) { s.queue = "Başka"; }) << Outcome::NoPrinter << QStringList() << "";
        QTest::newRow("scheduler silent") << Setup([](S &s, R &) { s.silentFrom = "queueNames"; }) << Outcome::NoAnswer << QStringList() << "";
        QTest::newRow("silent after the purge") << Setup([](S &s, R &) { s.silentFrom = "queueState"; }) << Outcome::NoAnswer << purged << "";
        QTest::newRow("silent at the printer") << Setup([](S &s, R &) { s.silentFrom = "queuePrinter"; }) << Outcome::NoAnswer << purged << "";
        QTest::newRow("silent at the paper") << Setup([](S &s, R &) { s.silentFrom = "defaultPaper"; }) << Outcome::NoAnswer << purged << "";
        QTest::newRow("queue stopped") << Setup([](S &s, R &) { s.state = Q::Stopped; }) << Outcome::Stopped << purged << "";
        QTest::newRow("queue rejecting") << Setup([](S &s, R &) { s.state = Q::Rejecting; }) << Outcome::Rejecting << purged << "";
        QTest::newRow("job refused") << Setup([](S &s, R &) { s.nextJob = 0; }) << Outcome::Discarded << sentPdf << "";
        QTest::newRow("job aborted in the queue") << Setup([](S &s, R &) { s.end = E::Ended; s.endState = "aborted"; }) << Outcome::Ended << sentPdf << "PDF";
        QTest::newRow("printer never takes it") << Setup([](S &s, R &) { s.end = E::Waiting; s.endState = "processing"; }) << Outcome::Unsent << sentPdf + QStringList{"cancel 41"} << "PDF";
        QTest::newRow("station closing") << Setup([](S &s, R &) { s.end = E::Left; s.endState = "pending"; }) << Outcome::Discarded << sentPdf + QStringList{"cancel 41"} << "PDF";
        QTest::newRow("paper too small") << Setup([](S &s, R &) { s.paper = paper(12, 8); }) << Outcome::DoesNotFit << purged << "";
        QTest::newRow("logo no picture") << Setup([](S &, R &r) { r.logoPath = QString::fromUtf8(VELMORA_TESTS_DIR) + "/CMakeLists.txt"; }) << Outcome::Discarded << purged << "";
        QTest::newRow("no item") << Setup([](S &, R &r) { r.inputs.hasRecord = false; }) << Outcome::Discarded << purged << "";
        QTest::newRow("raw, language unknown") << Setup([](S &s, R &) { s.printer.hasDriver = false; }) << Outcome::LanguageUnknown << purged << "";
        QTest::newRow("raw, named by its device ID") << Setup(rawTspl) << Outcome::Printed << sentRaw << "TSPL";
        QTest::newRow("raw, language chosen") << Setup([](S &s, R &r) { s.printer.hasDriver = false; r.language = PrinterLanguages::fromSetting("ZPL"); }) << Outcome::Printed << sentRaw << "ZPL";
        QTest::newRow("raw paper too small") << Setup([](S &s, R &r) { rawTspl(s, r); s.paper = paper(12, 8); }) << Outcome::DoesNotFit << purged << "";
        QTest::newRow("driver chosen on a raw queue") << Setup([](S &s, R &r) { rawTspl(s, r); r.language = PrinterLanguage::driver(); }) << Outcome::Printed << sentPdf << "PDF";
    }
    // clang-format on
    void outcomes()
    {
        QFETCH(Setup, setup);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, calls);
        QFETCH(QString, language);
        FakePrintService service;
        LabelJob::Request request;
        request.inputs = exampleLabel();
        request.device = service.queue;
        setup(service, request);
        int told = 0;
        const LabelJob::Result result =
            LabelJob(service).print(request, [&told](int job, const QString &) { told = job; });

        QCOMPARE(result.outcome, outcome);
        QCOMPARE(service.calls, calls);
        QCOMPARE(result.language, language);
        const bool handedOver = service.calls.filter(QStringLiteral("submit")).size() == 1;
        QCOMPARE(result.job, handedOver && service.nextJob ? 41 : 0);
        QCOMPARE(told, result.job);
        QCOMPARE(result.jobState, result.job ? service.endState : QString());
        if (language == QLatin1String("PDF")) {
            QVERIFY(service.submitted.startsWith("%PDF"));
        } else if (!language.isEmpty()) {
            // What the printer makes of the bytes reads as the label's code.
            QVERIFY(service.submittedRaw);
            const QImage dots = LabelBytes::decoded(language, service.submitted);
            QVERIFY(!dots.isNull());
            QCOMPARE(LabelCheck::readBack(dots, kCode), QString());
        }
    }

    // A driver's queue that says nothing of its resolution: whatever resolution its driver
    // rasterises the page at (180, 203 or 300 dpi here, as pdftoppm does), a label sent
    // reads as its code; one that could not (the 21 digits on 50 mm, laid out for 180 dpi)
    // is not sent, and said. Laid out and read back for 203 dpi alone, it went and came out
    // unreadable.
    void aDriverThatSaysNoResolution_data()
    {
        QTest::addColumn<int>("barcodeSize");
        QTest::addColumn<PaperSize>("paper");
        for (const int size : {0, 1, 2}) {
            QTest::addRow("size %d, 50 x 30 mm", size) << size << paper(50, 30);
            QTest::addRow("size %d, 58 x 40 mm", size) << size << paper(58, 40);
            QTest::addRow("size %d, 80 x 50 mm", size) << size << paper(80, 50);
        }
    }
    void aDriverThatSaysNoResolution()
    {
        QFETCH(int, barcodeSize);
        QFETCH(PaperSize, paper);
        FakePrintService service;
        service.dpi = 0;
        service.paper = paper;
        LabelJob::Request request;
        request.inputs = exampleLabel();
        request.device = service.queue;
        request.barcodeSizeIndex = barcodeSize;
        const LabelJob::Result result = LabelJob(service).print(request);
        QVERIFY2(result.outcome == Outcome::Printed || result.outcome == Outcome::Unreadable ||
                     result.outcome == Outcome::DoesNotFit,
                 qPrintable(QString::number(int(result.outcome))));
        // A label as wide as a receipt roll or wider has room for bars that read at each.
        QVERIFY(paper.millimetres.width() < 55 || result.outcome == Outcome::Printed);
        if (result.outcome != Outcome::Printed)
            return;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("etiket.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(service.submitted);
        file.close();
        for (const int dpi : {180, 203, 300}) {
            const QString png =
                PrintCheck::rasterise(pdf, dpi, dir.filePath(QStringLiteral("at%1").arg(dpi)));
            QCOMPARE(PrintCheck::decode(png), QStringList{kCode});
        }
    }

    // A network printer is asked before its label is sent; one that says it has no paper
    // keeps the label, and nothing goes to the queue.
    void printerAskedFirst()
    {
        StandInPrinter paperOut(QByteArray("\x04"));
        FakePrintService service;
        service.printer = {false, QStringLiteral("CMD:TSPL;"),
                           QStringLiteral("socket://127.0.0.1:%1").arg(paperOut.port())};
        LabelJob::Request request;
        request.inputs = exampleLabel();
        request.device = service.queue;
        const LabelJob::Result result = LabelJob(service).print(request);
        QCOMPARE(result.outcome, Outcome::PrinterFault);
        QCOMPARE(result.fault, PrinterState::Fault::PaperOut);
        QCOMPARE(service.calls, QStringList{QStringLiteral("purge Etiket")});
    }

    // Nothing of one label stays for the next but what the printer keeps: a later label
    // without a logo reports none, and a size index the table does not have keeps the
    // size given last.
    void nothingKeptBetweenLabels()
    {
        QTemporaryDir folder;
        const QString logoPath = folder.filePath(QStringLiteral("logo.png"));
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::black);
        QVERIFY(logo.save(logoPath));
        FakePrintService service;
        LabelJob job(service);
        LabelJob::Request request;
        request.inputs = exampleLabel();
        request.device = service.queue;
        request.logoPath = logoPath;
        QVERIFY(job.print(request).logo.has_value());
        request.logoPath.clear();
        QVERIFY(!job.print(request).logo.has_value());

        // The printer's own bytes say which size was drawn.
        rawTspl(service, request);
        service.paper = paper(100, 50);
        const auto bytesAtSize = [&](int index) {
            request.barcodeSizeIndex = index;
            return job.print(request).outcome == Outcome::Printed ? service.submitted
                                                                  : QByteArray();
        };
        const QByteArray large = bytesAtSize(2);
        QVERIFY(!large.isEmpty());
        QCOMPARE(bytesAtSize(9), large);
        QVERIFY(bytesAtSize(0) != large);
    }
};

QTEST_MAIN(TstLabelDelivery)
#include "tst_label_delivery.moc"
