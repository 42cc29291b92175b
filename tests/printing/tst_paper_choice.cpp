/*
 * Checks how a size typed as height, x, width is read into whole thousandths, and which number
 * codes a paper size and an orientation get. The rows of formSize_data reach formSize one at a
 * time, while codes needs no table.
 */
#include "printing/paper_choice.h"

#include <QTest>

class TstPaperChoice : public QObject
{
    Q_OBJECT
  private slots:
    // clang-format off
    void formSize_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("height"); // -1: refused
        QTest::addColumn<int>("width");
        QTest::newRow("example") << "30x50" << 30000 << 50000;
        QTest::newRow("leading space of the prompt") << " 30x50" << 30000 << 50000;
        QTest::newRow("decimal comma") << "30,5x50" << 30500 << 50000;
        // Both parts end on a half after the thousand-fold: 30000,5 goes down to 30000 and 50001,5
        // up to 50002, each to its even neighbour.
        QTest::newRow("half to even") << "30,0005x50,0015" << 30000 << 50002;
        // What follows the first x is "50x2", which is no number, so the whole answer is refused.
        QTest::newRow("first x splits") << "30x50x2" << -1 << -1;
        QTest::newRow("capital X") << "30X50" << -1 << -1;
        QTest::newRow("no x") << "abc" << -1 << -1;
        QTest::newRow("zero") << "0x50" << -1 << -1;
        QTest::newRow("negative") << "-30x50" << -1 << -1;
        QTest::newRow("empty part") << "30x" << -1 << -1;
    }
    // clang-format on
    void formSize()
    {
        QFETCH(QString, answer);
        QFETCH(int, height);
        QFETCH(int, width);
        const std::optional<PaperChoice::FormSize> size = PaperChoice::readFormSize(answer);
        QCOMPARE(size.has_value(), height >= 0);
        // A refused row is done here: an empty optional has no height or width to read.
        if (size) {
            QCOMPARE(size->height, height);
            QCOMPARE(size->width, width);
        }
    }

    void codes()
    {
        QCOMPARE(PaperChoice::sizeCode(QSizeF(210, 297)), 9);
        QCOMPARE(PaperChoice::sizeCode(QSizeF(297, 210)), 9); // turned
        QCOMPARE(PaperChoice::sizeCode(QSizeF(215.9, 279.4)), 1);
        QCOMPARE(PaperChoice::sizeCode(QSizeF(80, 40)), 256);
        QCOMPARE(PaperChoice::orientationCode(false), 1);
        QCOMPARE(PaperChoice::orientationCode(true), 2);
    }
};

QTEST_GUILESS_MAIN(TstPaperChoice)
#include "tst_paper_choice.moc"
