#include "common/design.h"
#include "platform/code128.h"
#include "printing/label_raster.h"
#include "support/label_bytes.h"
#include "support/label_example.h"
#include "support/print_check.h"

#include <QTemporaryDir>

namespace
{

LabelPage examplePage()
{
    const Label::Inputs in = exampleLabel();
    return {in, *encodeCode128(*Label::data(in)), *Label::barcodeSize(0), std::nullopt,
            QStringLiteral("Courier New Tur")};
}

std::optional<PaperSize> paper(double width, double height)
{
    if (width <= 0)
        return std::nullopt;
    PaperSize p;
    p.millimetres = QSizeF(width, height);
    p.media = QStringLiteral("Custom.%1x%2mm").arg(width).arg(height);
    return p;
}

// What the printer makes of the bytes, decoded from its language.
QImage printed(PrinterLanguage language, const QByteArray &bytes)
{
    switch (language) {
    case PrinterLanguage::Tspl:
        return LabelBytes::tspl(bytes);
    case PrinterLanguage::EscPos:
        return LabelBytes::escPos(bytes);
    case PrinterLanguage::Zpl:
        return LabelBytes::zpl(bytes);
    case PrinterLanguage::Epl2:
        return LabelBytes::epl2(bytes);
    default:
        return {};
    }
}

// The dots as a picture, black on white, for comparing with what was decoded.
QImage picture(const LabelDots &dots)
{
    QImage image(dots.width, dots.height, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < dots.height; ++y)
        for (int x = 0; x < dots.width; ++x)
            if (dots.black(x, y))
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

} // namespace

Q_DECLARE_METATYPE(PrinterLanguage)

class TstLabelLanguages : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase() { Design::useFreeFonts(); }

    // clang-format off
    void labels_data()
    {
        QTest::addColumn<PrinterLanguage>("language");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("width"); // the paper, mm; 0: none named
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("dotsAcross"); // expected, 0: the paper's
        QTest::newRow("TSPL 203 dpi, 50 x 30 mm") << PrinterLanguage::Tspl << 203 << 50.0 << 30.0 << 0;
        QTest::newRow("TSPL 300 dpi, 100 x 50 mm") << PrinterLanguage::Tspl << 300 << 100.0 << 50.0 << 0;
        QTest::newRow("TSPL narrow 28 x 89 mm, turned") << PrinterLanguage::Tspl << 300 << 28.0 << 89.0 << 0;
        QTest::newRow("TSPL, no paper named") << PrinterLanguage::Tspl << 203 << 0.0 << 0.0 << 0;
        QTest::newRow("ESC/POS 80 mm") << PrinterLanguage::EscPos << 203 << 0.0 << 0.0 << 576;
        QTest::newRow("ESC/POS 58 mm") << PrinterLanguage::EscPos << 203 << 58.0 << 40.0 << 384;
        QTest::newRow("ZPL 203 dpi, 50 x 30 mm") << PrinterLanguage::Zpl << 203 << 50.0 << 30.0 << 0;
        QTest::newRow("ZPL 300 dpi, narrow") << PrinterLanguage::Zpl << 300 << 28.0 << 89.0 << 0;
        QTest::newRow("EPL2 203 dpi, 100 x 50 mm") << PrinterLanguage::Epl2 << 203 << 100.0 << 50.0 << 0;
        QTest::newRow("EPL2 203 dpi, no paper") << PrinterLanguage::Epl2 << 203 << 0.0 << 0.0 << 0;
    }
    // clang-format on
    // Each language carries the label's dots exactly, in no more bytes than the dots need
    // (ZPL's hexadecimal, compressed, included), and the label decoded from the bytes
    // scans as the sale's code.
    void labels()
    {
        QFETCH(PrinterLanguage, language);
        QFETCH(int, dpi);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, dotsAcross);
        const std::optional<PaperSize> onPaper = paper(width, height);
        const LabelRaster raster = rasterLabel(examplePage(), language, dpi, onPaper);
        QVERIFY2(raster.dots, "the label did not fit");
        const LabelDots &dots = *raster.dots;
        if (dotsAcross)
            QCOMPARE(dots.width, dotsAcross);
        else if (onPaper)
            QCOMPARE(dots.width, qRound(width / 25.4 * dpi));

        const QByteArray bytes = LabelLanguage::write(language, dots);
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

    // What each language says of the label beside its dots.
    void commands()
    {
        const LabelRaster raster =
            rasterLabel(examplePage(), PrinterLanguage::Tspl, 203, paper(50, 30));
        QSizeF size;
        double gap = -1;
        LabelBytes::tspl(LabelLanguage::tspl(*raster.dots), &size, &gap);
        QCOMPARE(size, QSizeF(50, 30));
        QCOMPARE(gap, kLabelGapMillimetres);

        const LabelRaster receipt =
            rasterLabel(examplePage(), PrinterLanguage::EscPos, 203, std::nullopt);
        int cuts = 0;
        LabelBytes::escPos(LabelLanguage::escPos(*receipt.dots), &cuts);
        QCOMPARE(cuts, 1);
        LabelBytes::escPos(LabelLanguage::escPos(*receipt.dots, false), &cuts);
        QCOMPARE(cuts, 0);

        const QByteArray zpl = LabelLanguage::zpl(*raster.dots);
        QVERIFY(zpl.startsWith("^XA") && zpl.contains("^PW400") && zpl.trimmed().endsWith("^XZ"));
        QVERIFY(LabelLanguage::epl2(*raster.dots).contains("\nq400\n"));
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
        QCOMPARE(named ? PrinterLanguages::settingText(*named) : QString(), language);
    }

    void settingTexts()
    {
        for (PrinterLanguage language : PrinterLanguages::kAll)
            QCOMPARE(PrinterLanguages::fromSetting(PrinterLanguages::settingText(language)),
                     language);
        QCOMPARE(PrinterLanguages::fromSetting(QStringLiteral("esc/pos")), PrinterLanguage::EscPos);
        QCOMPARE(PrinterLanguages::fromSetting(QString()), PrinterLanguage::Automatic);
        QCOMPARE(PrinterLanguages::fromSetting(QStringLiteral("başka")),
                 PrinterLanguage::Automatic);
    }
};

QTEST_MAIN(TstLabelLanguages)
#include "tst_label_languages.moc"
