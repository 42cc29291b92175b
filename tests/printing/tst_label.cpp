#include "printing/label.h"
#include "printing/label_painter.h"
#include "support/label_example.h"
#include "support/print_check.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

namespace
{

// Text 100 twips wide per character, 200 high per 10 points.
class FixedMeasure : public Label::TextMeasure
{
  public:
    double width(const QString &text, double) const override { return 100.0 * text.size(); }
    double lineHeight(double points) const override { return 20.0 * points; }
};

} // namespace

class TstLabel : public QObject
{
    Q_OBJECT
  private slots:
    void labelData()
    {
        Label::Inputs in = exampleLabel();
        QCOMPARE(Label::data(in).value_or(QString()), QStringLiteral("869000100025000125002"));
        in.salespersonIndex = -1;
        QVERIFY(Label::data(in)->endsWith(QStringLiteral("-01")));
        in.salespersonIndex = 99; // the last place two digits carry
        QVERIFY(Label::data(in)->endsWith(QStringLiteral("00125099")));
        in.barkod = QVariant();
        QCOMPARE(*Label::data(in), QStringLiteral("00025000125099"));
        in.salespersonIndex = 142; // would read two ways: no code
        QVERIFY(!Label::data(in));
        in.salespersonIndex = 99;
        in.quantity = QStringLiteral("10000");
        QVERIFY(!Label::data(in));
        in = exampleLabel();
        in.hasRecord = false;
        QVERIFY(!Label::data(in));
    }

    // A logo prints at its pixels' size on the screen, whatever resolution its file states:
    // the same pixels saved at 300 and at 96 dpi give the same label.
    void logoSizeIgnoresTheFilesResolution()
    {
        QImage at96(120, 40, QImage::Format_RGB32), at300(120, 40, QImage::Format_RGB32);
        at96.setDotsPerMeterX(qRound(96 / 0.0254));
        at96.setDotsPerMeterY(qRound(96 / 0.0254));
        at300.setDotsPerMeterX(qRound(300 / 0.0254));
        at300.setDotsPerMeterY(qRound(300 / 0.0254));
        QCOMPARE(logoTwips(at300), logoTwips(at96));
        QCOMPARE(logoTwips(at96), QSizeF(1800, 600));
    }

    void sizesAndFont()
    {
        QCOMPARE(Label::barcodeSize(0)->value, 0.4);
        QCOMPARE(Label::barcodeSize(1)->value, 0.7);
        QCOMPARE(Label::barcodeSize(2)->value, 1.5);
        QVERIFY(!Label::barcodeSize(3));
        QVERIFY(!Label::barcodeSize(-1));
        // Whole dots, at least two, growing with the size.
        for (double dpi : {203.0, 300.0, 600.0}) {
            int previous = 0;
            for (int i = 0; i < 3; ++i) {
                const int dots = Label::dotsPerModule(*Label::barcodeSize(i), dpi);
                QVERIFY(dots >= 2);
                QVERIFY(dots >= previous);
                previous = dots;
            }
        }
        QCOMPARE(Label::dotsPerModule(*Label::barcodeSize(0), 203), 2);
        // The box: 16 twips a pixel across, 15 down, holding the symbol.
        const QSizeF box = Label::barcodeBox(167, 2, 203, 10);
        QCOMPARE(std::fmod(box.width(), 16.0), 0.0);
        QCOMPARE(std::fmod(box.height(), 15.0), 0.0);
        QVERIFY(box.width() >= (167 + 20) * 2 * 1440.0 / 203);
        QCOMPARE(Label::fontName(QStringLiteral("Arial")), QStringLiteral("Courier New Tur"));
        QCOMPARE(Label::fontName(QStringLiteral("Verdana")), QStringLiteral("Verdana"));
    }

    void layoutFromTheTop()
    {
        const FixedMeasure m;
        const QSizeF box(3200, 900);
        const Label::Layout plain =
            Label::layout(exampleLabel(), 4000, 4200.7, std::nullopt, box, m);
        QVERIFY(!plain.logoAt);
        QCOMPARE(plain.lines.size(), size_t(3));
        QCOMPARE(plain.lines[0].text, QStringLiteral("SS=Çağrı Demir"));
        QCOMPARE(plain.lines[0].at, QPointF((4000 - 1400) / 2.0, 0));
        QCOMPARE(plain.lines[1].text, QStringLiteral("2,5 Mt"));
        QCOMPARE(plain.lines[1].points, 16.0);
        QCOMPARE(plain.lines[1].at.y(), 200.0);
        QCOMPARE(plain.lines[2].at.y(), 520.0);
        QCOMPARE(plain.barcode, QRectF(400, 720 - 60, 3200, 900));
        QCOMPARE(plain.dot.at, QPointF(400, 720 + 900));

        // A logo is centred on the whole paper width and pushes everything down.
        const Label::Layout logo =
            Label::layout(exampleLabel(), 4000, 4200.7, QSizeF(1200, 600), box, m);
        QCOMPARE(*logo.logoAt, QPointF((4200 - 1200) / 2.0, 0));
        QCOMPARE(logo.lines[0].at.y(), 600.0);

        // A name wider than the page starts left of it.
        Label::Inputs wide = exampleLabel();
        wide.item = QString(60, QLatin1Char('W'));
        QVERIFY(Label::layout(wide, 4000, 4200, std::nullopt, box, m).lines[2].at.x() < 0);
    }

    // The label drawn into a 203 dpi picture, as a label printer would print it, reads back.
    void picturesAt203DpiScan()
    {
        QTemporaryDir dir;
        for (int size = 0; size < 3; ++size) {
            QImage page(4 * 203, 3 * 203, QImage::Format_RGB32);
            page.setDotsPerMeterX(qRound(203 / 0.0254));
            page.setDotsPerMeterY(qRound(203 / 0.0254));
            page.fill(Qt::white);
            LabelPage label{exampleLabel(), *encodeCode128(*Label::data(exampleLabel())),
                            *Label::barcodeSize(size), std::nullopt,
                            QStringLiteral("Courier New Tur")};
            QPainter painter(&page);
            drawLabel(painter, label, 4 * 1440, 4 * 1440);
            painter.end();
            const QString file = dir.filePath(QStringLiteral("label%1.png").arg(size));
            QVERIFY(page.save(file));
            QCOMPARE(PrintCheck::decode(file),
                     QStringList{QStringLiteral("869000100025000125002")});
        }
    }

    // The label on papers of every shape, at 300 dpi: upright where it fits, turned a
    // quarter on a narrow label, smaller type when neither holds it, nothing when it
    // cannot be read. Whatever is chosen is drawn inside the area and scans.
    // clang-format off
    void fitsThePrintableArea_data()
    {
        QTest::addColumn<QSizeF>("millimetres"); // printable area
        QTest::addColumn<bool>("fits");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("4 x 2 in") << QSizeF(101.6, 50.8) << true << false << false;
        QTest::newRow("address label, 25 x 81 mm") << QSizeF(25.3, 81.5) << true << true << true;
        QTest::newRow("narrow and long, 30 x 90 mm") << QSizeF(30, 90) << true << true << false;
        QTest::newRow("62 x 23 mm") << QSizeF(59, 23) << true << false << true;
        QTest::newRow("20 x 12 mm") << QSizeF(20, 12) << false << false << false;
    }
    // clang-format on
    void fitsThePrintableArea()
    {
        QFETCH(QSizeF, millimetres);
        QFETCH(bool, fits);
        QFETCH(bool, turned);
        QFETCH(bool, shrunk);
        constexpr int dpi = 300;
        const QSize dots = (millimetres / 25.4 * dpi).toSize();
        QImage area(dots, QImage::Format_Grayscale8);
        area.setDotsPerMeterX(qRound(dpi / 0.0254));
        area.setDotsPerMeterY(qRound(dpi / 0.0254));
        area.fill(255);
        const LabelPage label{exampleLabel(), *encodeCode128(*Label::data(exampleLabel())),
                              *Label::barcodeSize(0), std::nullopt,
                              QStringLiteral("Courier New Tur")};
        const QSizeF twips(dots.width() * 1440.0 / dpi, dots.height() * 1440.0 / dpi);
        const std::optional<PlacedLabel> placed = fitLabel(&area, label, twips, twips.width());
        QCOMPARE(placed.has_value(), fits);
        if (!fits)
            return;
        QCOMPARE(placed->placement.turned, turned);
        QCOMPARE(placed->placement.scale < 1 || placed->placement.dotsPerModule < 3, shrunk);
        QVERIFY(placed->placement.dotsPerModule >= 2);

        QPainter painter(&area);
        drawLabel(painter, label, *placed, twips.width());
        painter.end();
        QRect ink;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                if (qGray(area.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        // Anything drawn beyond the area would be cut at its edge.
        QVERIFY2(ink.left() > 0 && ink.top() > 0 && ink.right() < dots.width() - 1 &&
                     ink.bottom() < dots.height() - 1,
                 "cut at the area's edge");
        QCOMPARE(ink.height() > ink.width(), turned);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("fitted.png"));
        QVERIFY(area.save(file));
        QCOMPARE(PrintCheck::decode(file), QStringList{QStringLiteral("869000100025000125002")});
    }
};

QTEST_MAIN(TstLabel)
#include "tst_label.moc"
