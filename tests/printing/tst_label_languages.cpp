#include "common/design.h"
#include "platform/barcode/code128.h"
#include "platform/socket_printer/printer_state.h"
#include "printing/label_check.h"
#include "printing/label_raster.h"
#include "printing/languages/escpos/escpos.h"
#include "printing/languages/label_language.h"
#include "printing/printer_language.h"
#include "support/label_bytes.h"
#include "support/label_example.h"
#include "support/print_check.h"
#include "support/stand_in_printer.h"

#include <QTemporaryDir>

namespace
{

LabelPage examplePage()
{
    const Label::Inputs in = exampleLabel();
    return {in, *encodeCode128(*Label::data(in)), *Label::barcodeSize(0), std::nullopt,
            QStringLiteral("Courier New Tur")};
}

// Zero or negative width stands for a queue that names no paper and gives nullopt; the height is
// not looked at. 50 by 30 gives the media name Custom.50x30mm.
std::optional<PaperSize> paper(double width, double height)
{
    if (width <= 0)
        return std::nullopt;
    PaperSize p;
    p.millimetres = QSizeF(width, height);
    p.media = QStringLiteral("Custom.%1x%2mm").arg(width).arg(height);
    return p;
}

const LabelLanguage *tspl()
{
    return LabelLanguages::named(QStringLiteral("TSPL"));
}
const LabelLanguage *escPos()
{
    return LabelLanguages::named(QStringLiteral("ESC/POS"));
}
const LabelLanguage *zpl()
{
    return LabelLanguages::named(QStringLiteral("ZPL"));
}
const LabelLanguage *epl2()
{
    return LabelLanguages::named(QStringLiteral("EPL2"));
}

// A TSPL printer on this machine asked how it stands, by the language's own question.
std::optional<PrinterState::Fault> askTspl(int port, int timeoutMs)
{
    const auto read = [](const QByteArray &answer) { return tspl()->statusAnswer(answer); };
    return PrinterState::ask(tspl()->statusQuestion(), read, QStringLiteral("127.0.0.1"), port,
                             timeoutMs);
}

// What the printer makes of the bytes, decoded from its language.
QImage printed(const LabelLanguage *language, const QByteArray &bytes)
{
    return LabelBytes::decoded(language->name(), bytes);
}

// The dots as a picture, black on white, for comparing with what was decoded.
QImage picture(const LabelDots &dots)
{
    // QImage's equality compares the format as well as the pixels, so this has to be the format
    // the decoders return.
    QImage image(dots.width, dots.height, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < dots.height; ++y)
        for (int x = 0; x < dots.width; ++x)
            if (dots.black(x, y))
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

} // namespace

Q_DECLARE_METATYPE(const LabelLanguage *)
Q_DECLARE_METATYPE(PrinterState::Fault)

class TstLabelLanguages : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { Design::useFreeFonts(); }

    // clang-format off
    void labels_data()
    {
        QTest::addColumn<const LabelLanguage *>("language");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("width"); // the paper, mm; 0: none named
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("dotsAcross"); // expected, 0: the paper's
        QTest::newRow("TSPL 203 dpi, 50 x 30 mm") << tspl() << 203 << 50.0 << 30.0 << 0;
        QTest::newRow("TSPL 300 dpi, 100 x 50 mm") << tspl() << 300 << 100.0 << 50.0 << 0;
        QTest::newRow("TSPL narrow 28 x 89 mm, turned") << tspl() << 300 << 28.0 << 89.0 << 0;
        QTest::newRow("TSPL, no paper named") << tspl() << 203 << 0.0 << 0.0 << 0;
        QTest::newRow("ESC/POS 80 mm") << escPos() << 203 << 0.0 << 0.0 << 576;
        QTest::newRow("ESC/POS 58 mm") << escPos() << 203 << 58.0 << 40.0 << 384;
        QTest::newRow("ZPL 203 dpi, 50 x 30 mm") << zpl() << 203 << 50.0 << 30.0 << 0;
        QTest::newRow("ZPL 300 dpi, narrow") << zpl() << 300 << 28.0 << 89.0 << 0;
        QTest::newRow("EPL2 203 dpi, 100 x 50 mm") << epl2() << 203 << 100.0 << 50.0 << 0;
        QTest::newRow("EPL2 203 dpi, no paper") << epl2() << 203 << 0.0 << 0.0 << 0;
    }
    // clang-format on
    // Each language carries the label's dots exactly, in no more bytes than the dots need
    // (ZPL's hexadecimal, compressed, included), and the label decoded from the bytes
    // scans as the sale's code.
    void labels()
    {
        QFETCH(const LabelLanguage *, language);
        QFETCH(int, dpi);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, dotsAcross);
        const std::optional<PaperSize> onPaper = paper(width, height);
        const LabelRaster raster = rasterLabel(examplePage(), *language, dpi, onPaper);
        QVERIFY2(raster.dots, "the label did not fit");
        const LabelDots &dots = *raster.dots;
        if (dotsAcross)
            QCOMPARE(dots.width, dotsAcross);
        else if (onPaper)
            QCOMPARE(dots.width, qRound(width / 25.4 * dpi));

        const QByteArray bytes = language->write(dots);
        QVERIFY2(bytes.size() <= dots.bits.size() + 200,
                 qPrintable(QStringLiteral("%1 bytes for %2 bytes of dots")
                                .arg(bytes.size())
                                .arg(dots.bits.size())));
        const QImage decoded = printed(language, bytes);
        QVERIFY2(!decoded.isNull(), "the bytes did not decode");
        QCOMPARE(decoded.copy(0, 0, dots.width, dots.height), picture(dots));
        QCOMPARE(LabelBytes::bands(decoded, raster.placed->placement.turned),
                 5); // 3 lines, bars, dot

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("label.png"));
        QVERIFY(decoded.save(file));
        QCOMPARE(PrintCheck::decode(file), QStringList{*Label::data(exampleLabel())});
    }

    // Every language on the papers and resolutions shops have, with the item barcodes
    // they sell (7, 8, 12 and 13 digits) and the largest quantity and price the code
    // carries: the label decoded from the printer's bytes scans as its code. A label is
    // refused (nothing sent; the operator is told) only where its bars and their quiet
    // zones alone, at the smallest size that still reads (two dots a module), are longer
    // than the paper; a receipt roll takes every label.
    void everyLabelScans_data()
    {
        QTest::addColumn<const LabelLanguage *>("language");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSizeF>("size"); // the paper, mm; empty: a receipt roll of 80 mm
        QTest::addColumn<QString>("barkod");
        struct Printer {
            const char *name;
            const LabelLanguage *language;
            int dpi;
            QSizeF paper;
        };
        const Printer printers[] = {
            {"TSPL 40 x 30", tspl(), 203, {40, 30}},   {"TSPL 50 x 30", tspl(), 203, {50, 30}},
            {"TSPL 100 x 50", tspl(), 203, {100, 50}}, {"ESC/POS 58 mm", escPos(), 203, {58, 40}},
            {"ESC/POS 80 mm", escPos(), 203, {}},      {"ZPL 203 dpi", zpl(), 203, {50, 30}},
            {"ZPL 300 dpi", zpl(), 300, {50, 30}},     {"EPL2 203 dpi", epl2(), 203, {50, 30}},
            {"EPL2 300 dpi", epl2(), 300, {50, 30}},
        };
        for (const Printer &p : printers)
            for (const char *barkod : {"8690001", "86900017", "869000100008", "8690001000080"})
                QTest::addRow("%s, %d digits", p.name, int(qstrlen(barkod)))
                    << p.language << p.dpi << p.paper << QString::fromLatin1(barkod);
    }
    void everyLabelScans()
    {
        QFETCH(const LabelLanguage *, language);
        QFETCH(int, dpi);
        QFETCH(QSizeF, size);
        QFETCH(QString, barkod);
        Label::Inputs in = exampleLabel();
        in.barkod = barkod;
        in.quantity = in.price = QStringLiteral("9.999,99");
        const QString code = *Label::data(in);
        const LabelPage page{in, *encodeCode128(code), *Label::barcodeSize(0), std::nullopt,
                             QStringLiteral("Courier New Tur")};
        const LabelRaster raster =
            rasterLabel(page, *language, dpi, paper(size.width(), size.height()));
        if (!raster.dots) {
            const double longest = std::max(size.width(), size.height()) / 25.4 * dpi;
            const int modules = page.symbol.modules + 2 * 10; // 10 quiet modules a side
            QVERIFY2(!language->printsOnReceiptRoll() && modules * 2 > longest,
                     qPrintable(QStringLiteral("refused, yet its %1 modules fit %2 dots")
                                    .arg(modules)
                                    .arg(longest)));
            return;
        }
        const QImage decoded = printed(language, language->write(*raster.dots));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("label.png"));
        QVERIFY(decoded.save(file));
        QCOMPARE(PrintCheck::decode(file), QStringList{code});
    }

    // The read-back before a label goes: the label as made reads as its code; cut off by
    // its page (as the turned receipt label was, drawn past a page as long as the unturned
    // label), or carrying another code, it does not, and says what it read.
    void readBackBeforeSending()
    {
        const LabelRaster raster = rasterLabel(examplePage(), *escPos(), 203, paper(58, 40));
        QVERIFY(raster.dots);
        const QImage label = LabelCheck::pictureOf(*raster.dots);
        const QString code = *Label::data(exampleLabel());
        QCOMPARE(LabelCheck::readBack(label, code), QString());
        QCOMPARE(LabelCheck::readBack(label.copy(0, 0, label.width(), label.height() / 3), code),
                 QStringLiteral("no barcode reads on it"));
        QCOMPARE(LabelCheck::readBack(label, QStringLiteral("869000100025000125001")),
                 QStringLiteral("it reads as ") + code);
    }

    // What each language says of the label beside its dots.
    void commands()
    {
        const LabelRaster raster = rasterLabel(examplePage(), *tspl(), 203, paper(50, 30));
        QSizeF size;
        double gap = -1;
        LabelBytes::tspl(tspl()->write(*raster.dots), &size, &gap);
        QCOMPARE(size, QSizeF(50, 30));
        QCOMPARE(gap, kLabelGapMillimetres);

        const LabelRaster receipt = rasterLabel(examplePage(), *escPos(), 203, std::nullopt);
        int cuts = 0;
        LabelBytes::escPos(EscPos::bytes(*receipt.dots, true), &cuts);
        QCOMPARE(cuts, 1);
        LabelBytes::escPos(EscPos::bytes(*receipt.dots, false), &cuts);
        QCOMPARE(cuts, 0);

        const QByteArray zplBytes = zpl()->write(*raster.dots);
        QVERIFY(zplBytes.startsWith("^XA") && zplBytes.contains("^PW400") &&
                zplBytes.trimmed().endsWith("^XZ"));
        QVERIFY(epl2()->write(*raster.dots).contains("\nq400\n"));
    }

    // clang-format off
    void deviceIds_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<QString>("language"); // "" none the station speaks
        QTest::newRow("TSC") << "MFG:TSC;MDL:TE200;CMD:TSPL2;CLS:PRINTER;" << "TSPL";
        QTest::newRow("receipt printer") << "MANUFACTURER:EPSON;COMMAND SET:ESC/POS;MODEL:TM-T20;" << "ESC/POS";
        QTest::newRow("Zebra, two sets") << "MFG:Zebra;CMD:EPL,ZPL;MDL:GK420d;" << "EPL2";
        QTest::newRow("office printer") << "MFG:HP;CMD:PJL,PCL,POSTSCRIPT;MDL:LaserJet;" << "";
        QTest::newRow("none") << "" << "";
    }
    // clang-format on
    void deviceIds()
    {
        QFETCH(QString, deviceId);
        QFETCH(QString, language);
        const std::optional<PrinterLanguage> named = PrinterLanguages::fromDeviceId(deviceId);
        QCOMPARE(named ? named->settingText() : QString(), language);
    }

    // clang-format off
    void printerAnswers_data()
    {
        using F = PrinterState::Fault;
        const QByteArray ready1("\x02" "030,0,0,0395,000,0,0,0,000,0,0,0\x03\r\n"), ready2("\x02" "001,0,0,0,1,2,6,0,00000000,1,000\x03\r\n"),
                         third("\x02" "1234,0\x03\r\n");
        QTest::addColumn<const LabelLanguage *>("language");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<PrinterState::Fault>("fault");
        QTest::newRow("TSPL ready") << tspl() << QByteArray(1, '\0') << true << F::None;
        QTest::newRow("TSPL head open") << tspl() << QByteArray("\x01") << true << F::HeadOpen;
        QTest::newRow("TSPL paper out") << tspl() << QByteArray("\x04") << true << F::PaperOut;
        QTest::newRow("TSPL paused") << tspl() << QByteArray("\x10") << true << F::Paused;
        QTest::newRow("TSPL nothing yet") << tspl() << QByteArray() << false << F::None;
        QTest::newRow("TSPL ribbon out") << tspl() << QByteArray("\x08") << true << F::RibbonOut;
        QTest::newRow("TSPL cover open") << tspl() << QByteArray("\x40") << true << F::HeadOpen;
        QTest::newRow("TSPL too hot") << tspl() << QByteArray("\x80") << true << F::Overheated;
        QTest::newRow("TSPL printing") << tspl() << QByteArray("\x20") << true << F::None;
        QTest::newRow("TSPL head open and paused, not XON") << tspl() << QByteArray("\x11") << true << F::HeadOpen;
        QTest::newRow("TSPL head open, jam, paused, not XOFF") << tspl() << QByteArray("\x13") << true << F::HeadOpen;
        QTest::newRow("ESC/POS ready") << escPos() << QByteArray("\x12\x12") << true << F::None;
        QTest::newRow("ESC/POS cover open") << escPos() << QByteArray("\x16\x12") << true << F::HeadOpen;
        QTest::newRow("ESC/POS paper end") << escPos() << QByteArray("\x32\x72") << true << F::PaperOut;
        QTest::newRow("ESC/POS half an answer") << escPos() << QByteArray("\x12") << false << F::None;
        QTest::newRow("ESC/POS an error") << escPos() << QByteArray("\x52\x12") << true << F::Error;
        QTest::newRow("ESC/POS paper near its end") << escPos() << QByteArray("\x12\x1e") << true << F::None;
        QTest::newRow("ESC/POS a byte that is no answer") << escPos() << QByteArray("\x11\x12") << false << F::None;
        QTest::newRow("ZPL ready") << zpl() << ready1 + ready2 + third << true << F::None;
        QTest::newRow("ZPL paper out") << zpl() << QByteArray(ready1).replace("030,0,", "030,1,") + ready2 + third << true << F::PaperOut;
        QTest::newRow("ZPL head up") << zpl() << ready1 + QByteArray(ready2).replace("001,0,0,", "001,0,1,") + third << true << F::HeadOpen;
        QTest::newRow("ZPL two strings of three") << zpl() << ready1 + ready2 << false << F::None;
        QTest::newRow("ZPL ribbon out") << zpl() << ready1 + QByteArray(ready2).replace("001,0,0,0,1,", "001,0,0,1,1,") + third << true << F::RibbonOut;
        QTest::newRow("ZPL ribbon flag, direct thermal") << zpl() << ready1 + QByteArray(ready2).replace("001,0,0,0,1,", "001,0,0,1,0,") + third << true << F::None;
        QTest::newRow("ZPL over temperature") << zpl() << QByteArray(ready1).replace(",0,0\x03", ",0,1\x03") + ready2 + third << true << F::Overheated;
    }
    // clang-format on
    void printerAnswers()
    {
        QFETCH(const LabelLanguage *, language);
        QFETCH(QByteArray, answer);
        QFETCH(bool, whole);
        QFETCH(PrinterState::Fault, fault);
        const std::optional<PrinterState::Fault> read = language->statusAnswer(answer);
        QCOMPARE(read.has_value(), whole);
        if (whole)
            QCOMPARE(*read, fault);
    }

    // Every byte TSPL can answer, read by its bits: ready only with no bit but "printing";
    // any other bit is a fault, whatever flow control the byte would mean on a serial line.
    void tsplEveryStatusByte()
    {
        using F = PrinterState::Fault;
        for (int b = 0; b < 256; ++b) {
            const std::optional<F> read = tspl()->statusAnswer(QByteArray(1, char(b)));
            QVERIFY2(read.has_value(), qPrintable(QString::number(b, 16)));
            QCOMPARE(*read == F::None, (b & ~0x20) == 0);
            if (b & 0x41)
                QCOMPARE(*read, F::HeadOpen);
        }
    }

    // Asked on the printer's own connection: an answer is read as it comes; a printer that
    // keeps quiet is given up after the time allowed, and a device that is not a network
    // printer is not asked.
    void askingAPrinter()
    {
        StandInPrinter paperOut(QByteArray("\x04"));
        QCOMPARE(askTspl(paperOut.port(), 700), PrinterState::Fault::PaperOut);
        StandInPrinter quiet{QByteArray()};
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(askTspl(quiet.port(), 300), std::nullopt);
        QVERIFY(waited.elapsed() < 1000);
        QCOMPARE(PrinterState::socketAddress(QStringLiteral("socket://192.168.1.50")),
                 std::make_pair(QStringLiteral("192.168.1.50"), 9100));
        QCOMPARE(PrinterState::socketAddress(QStringLiteral("socket://127.0.0.1:9120")),
                 std::make_pair(QStringLiteral("127.0.0.1"), 9120));
        QVERIFY(!PrinterState::socketAddress(QStringLiteral("usb://Xprinter/XP-365B?serial=1")));
    }

    void settingTexts()
    {
        for (const PrinterLanguage &language : PrinterLanguages::all())
            QCOMPARE(PrinterLanguages::fromSetting(language.settingText()), language);
        QCOMPARE(PrinterLanguages::fromSetting(QStringLiteral("esc/pos")),
                 PrinterLanguage(*escPos()));
        QCOMPARE(PrinterLanguages::fromSetting(QString()), PrinterLanguage());
        QCOMPARE(PrinterLanguages::fromSetting(QStringLiteral("başka")), PrinterLanguage());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// has no header for it.
QTEST_MAIN(TstLabelLanguages)
#include "tst_label_languages.moc"
