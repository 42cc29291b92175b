/*
 * Checks how a sale line turns typed text, catalogue records and a salesperson into amounts,
 * limits and label codes. The first tests call static functions on plain text and numbers; the
 * later ones open a catalogue, select a row, set fields and then read the label's inputs and code.
 * Tests that only read share one imported catalogue, made once before they run. Those that delete
 * its records or lock it import their own copy, so the order of the tests does not matter.
 */
#include "common/turkish_number.h"
#include "printing/label.h"
#include "sale/sale_line.h"
#include "support/catalogue_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TstSaleLine : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Path of the imported small catalogue inside m_dir, which deletes it at the end. Tests using
    // it must leave the file unchanged, since counts, rows and prices are checked against it.
    QString m_stock;

  private slots:
    // Qt Test calls this once, before the first test function.
    void initTestCase()
    {
        m_stock = Fixture::importInto(m_dir, LocalCatalogue::File::Stock,
                                      Fixture::data(QStringLiteral("small/Stok.Mdb")));
    }

    // clang-format off
    void fields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouping") << "1234,5" << "1.234,5";
        // A comma with nothing after it yet must survive, or a field reformatted during typing
        // could never reach its decimals.
        QTest::newRow("comma kept") << "12," << "12,";
        // The dot only groups thousands and is dropped, so 1.5 reads as fifteen; a fraction needs
        // the comma.
        QTest::newRow("dot typed in quantity") << "1.5" << "15";
        // Two decimals are kept and a half goes up: 1,235 becomes 1,24.
        QTest::newRow("third decimal") << "1,235" << "1,24";
        QTest::newRow("emptied") << "" << "0";
        // Text that is no number comes back as typed; amountText below counts the same text as
        // nothing.
        QTest::newRow("not a number") << "12a" << "12a";
    }
    // clang-format on
    void fields()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(SaleLine::reformatField(typed), shown);
    }

    void amountPrintAndBarcode()
    {
        QCOMPARE(SaleLine::amountText(QStringLiteral("2"), QStringLiteral("12,5")),
                 QStringLiteral("25,00"));
        // The grouping dot is accepted in the input and written in the result: 1000 × 2,5 =
        // 2.500,00.
        QCOMPARE(SaleLine::amountText(QStringLiteral("1.000"), QStringLiteral("2,5")),
                 QStringLiteral("2.500,00"));
        // An unreadable factor gives a bare 0 instead of 0,00, which is why printEnabled has to
        // refuse both spellings.
        QCOMPARE(SaleLine::amountText(QStringLiteral("12a"), QStringLiteral("2")),
                 QStringLiteral("0"));
        QVERIFY(!SaleLine::printEnabled(QStringLiteral("0,00")));
        QVERIFY(!SaleLine::printEnabled(QStringLiteral("0")));
        QVERIFY(SaleLine::printEnabled(QStringLiteral("25,00")));
        // The code is the barkod, then quantity and price in hundredths, each padded to six
        // digits: 8690001000165, 000200 for 2 and 001250 for 12,5.
        QCOMPARE(SaleLine::barcodeData(QStringLiteral("8690001000165"), QStringLiteral("2"),
                                       QStringLiteral("12,5"))
                     .value_or(QString()),
                 QStringLiteral("8690001000165000200001250"));
        // A null barkod adds no digits, and the numbers are still coded: 000100 for 1 and 004000
        // for 40.
        QCOMPARE(SaleLine::barcodeData(QVariant(), QStringLiteral("1"), QStringLiteral("40"))
                     .value_or(QString()),
                 QStringLiteral("000100004000"));
        // 10000 is 1000000 hundredths, seven digits where six fit, so there is no code at all
        // rather than a cut one. The largest value that fits is 9999,99.
        QVERIFY(!SaleLine::barcodeData(QStringLiteral("1"), QStringLiteral("10000"),
                                       QStringLiteral("1")));
        QVERIFY(
            !SaleLine::barcodeData(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("-5")));
    }

    void minimumPriceAndPriceText()
    {
        QCOMPARE(SaleLine::minSalePrice(10, 100.0), 110.0);
        // Zero stands for no minimum. It results from a percentage of zero or less, and from a
        // gFiyat that is zero or null.
        QCOMPARE(SaleLine::minSalePrice(0, 100.0), 0.0);
        QCOMPARE(SaleLine::minSalePrice(-5, 100.0), 0.0);
        QCOMPARE(SaleLine::minSalePrice(10, 0.0), 0.0);
        QCOMPARE(SaleLine::minSalePrice(10, QVariant()), 0.0);
        QCOMPARE(SaleLine::priceText(QVariant()), QStringLiteral("0"));
        QCOMPARE(SaleLine::priceText(12.5), QStringLiteral("12,5"));
        // The price text keeps a third decimal, where reformatField would round it to two.
        QCOMPARE(SaleLine::priceText(19.995), QStringLiteral("19,995"));
    }

    // Where gFiyat raised by the percentage is a whole kuruş, that price is the minimum
    // itself (refused) and one kuruş more is taken: in exact decimals, never by the binary
    // sum (2,40 at 10 % came to 2,6399999…, and 2,64 was taken).
    void minimumExactToTheKurus()
    {
        // Counts the pairs really checked, so that a loop skipping everything cannot pass. The
        // ranges below give 7675, of which 5000 come from 100 % alone.
        int pairs = 0;
        // Percentages in tenths, so that 12,5 % is the whole number 125.
        for (const int percentTenths : {50, 100, 125, 150, 200, 330, 1000}) {
            for (int baseKurus = 1; baseKurus <= 5000; ++baseKurus) {
                // The raised price in thousandths of a kuruş, in whole numbers so that the
                // expected value has no binary rounding: 240 kuruş at 10 % is 240 × 1100 = 264000,
                // exactly 264 kuruş.
                const qint64 raised = qint64(baseKurus) * (1000 + percentTenths);
                // A remainder means the minimum lies between two kuruş, as with 241 × 1100 =
                // 265100; only exact minimums are tested here.
                if (raised % 1000)
                    continue;
                const qint64 minimum = raised / 1000;
                const double percent = percentTenths / 10.0, gFiyat = baseKurus / 100.0;
                const QString at = TurkishNumber::formatKurus(minimum);
                QVERIFY2(SaleLine::belowMinimum(at, percent, gFiyat), qPrintable(at));
                QVERIFY2(!SaleLine::belowMinimum(TurkishNumber::formatKurus(minimum + 1), percent,
                                                 gFiyat),
                         qPrintable(at));
                ++pairs;
            }
        }
        QVERIFY(pairs > 1000);
        QVERIFY(SaleLine::belowMinimum(QStringLiteral("2,64"), 10, 2.40));
        QVERIFY(!SaleLine::belowMinimum(QStringLiteral("2,65"), 10, 2.40));
        QVERIFY(!SaleLine::belowMinimum(QStringLiteral("2,64"), 0, 2.40)); // check off
        QCOMPARE(SaleLine::amountText(QStringLiteral("3"), QStringLiteral("0,1")),
                 QStringLiteral("0,30"));
        QCOMPARE(SaleLine::amountText(QStringLiteral("1,5"), QStringLiteral("0,05")),
                 QStringLiteral("0,08")); // 0,075 rounded once, half away
        // The third decimal is rounded into the kuruş: 123456,7 becomes 123457.
        QCOMPARE(TurkishNumber::kurus(QStringLiteral("1.234,567")), qint64(123457));
    }

    // clang-format off
    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // "" = nothing
        QTest::newRow("empty prefix") << "" << "BERE ÖRME";
        QTest::newRow("dotted capital") << "İPEK" << "ipek eşarp";
        QTest::newRow("dotless capital") << "ILIK" << "ılık battaniye";
        QTest::newRow("small letters") << "gömlek p" << "GÖMLEK PAMUK ÇİZGİLİ";
        QTest::newRow("apostrophe") << "LEVI'S" << "LEVI'S KOT PANTOLON";
        QTest::newRow("star") << "*KAZAK" << "ÇOCUK KAZAK";
        // A star stands for whatever lies between the parts, and the last part need not end the
        // name: PAM is followed by more letters here.
        QTest::newRow("star inside") << "gö*pam" << "GÖMLEK PAMUK ÇİZGİLİ";
        QTest::newRow("star inside, dotted") << "İ*ŞAL" << "İPEK ŞAL";
        // The parts must come in their order: K, then an M after it, then BOR after that.
        QTest::newRow("two stars") << "k*m*bor" << "KADİFE KUMAŞ BORDO";
        QTest::newRow("Turkish letters") << "şön" << "ŞÖNİL KUMAŞ";
        QTest::newRow("cedilla first") << "ÇAR" << "ÇARŞAF TAKIMI";
        QTest::newRow("small dotless") << "ıhl" << "ıhlamur desen perde";
        QTest::newRow("apostrophe second") << "D'A" << "D'ARC KUMAŞ";
        QTest::newRow("apostrophe late") << "YASTIK KILIFI 2'" << "YASTIK KILIFI 2'Lİ";
        QTest::newRow("two items of one name") << "tişört" << "TİŞÖRT PAMUK BİSİKLET YAKA";
        // Only case is folded, never one letter into another, so O does not find Ö.
        QTest::newRow("o is not ö") << "ORME" << "";
        QTest::newRow("hidden item") << "ipek f" << "";
        QTest::newRow("nothing") << "XYZ" << "";
        QTest::newRow("nothing after a star") << "*XYZ" << "";
    }
    // clang-format on
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        StockItems items;
        QVERIFY(items.RefreshDataSource(m_stock));
        const int position = SaleLine::findByPrefix(items, typed);
        if (found.isEmpty()) {
            QCOMPARE(position, -1);
        } else {
            QVERIFY(position >= 0);
            QCOMPARE(items.itemAt(position)->name, found); // the file's own item at that row
            QCOMPARE(items.names().at(position), found);
            QCOMPARE(position, items.names().indexOf(found)); // the first of its name
        }

        // The search from the names kept with the list finds the same row.
        SharedState shared;
        SaleLine line(shared);
        QVERIFY(line.openItems(m_stock, nullptr));
        // Without this the comparison below could pass on the one-by-one search and prove nothing
        // about the quicker one.
        QVERIFY(line.nameSearch().searchesByStretch());
        QCOMPARE(line.find(typed), position);
    }

    // Names out of the alphabetical order (edited behind the station's back) are searched
    // one by one, with the same answers.
    void searchOutOfOrder()
    {
        TextColumn names;
        for (const char *name : {"ZEYTİN", "ARMUT", "zebra"})
            names.append(name);
        const NameSearch search(names);
        QVERIFY(!search.searchesByStretch());
        QCOMPARE(search.findFirst(QStringLiteral("ar")), 1);
        // Rows 0 and 2 both begin with ZE; the lower row wins, although the list is out of order.
        QCOMPARE(search.findFirst(QStringLiteral("ZE")), 0);
        QCOMPARE(search.findFirst(QStringLiteral("zeb")), 2);
        QCOMPARE(search.findFirst(QStringLiteral("K")), -1);
    }

    // At 200,000 items the kept names answer as the catalogue's own search does, for
    // beginnings of names taken across the list in either letter case, with a star, and
    // for texts found nowhere.
    void searchAtScale()
    {
        const QString big = QStringLiteral(VELMORA_SHARED_FIXTURES "/big/Stok.Mdb");
        // The large catalogue may not be there; the test is then reported as skipped, not failed.
        if (!QFile::exists(big))
            QSKIP("../shared/fixtures/big is absent");
        QTemporaryDir dir;
        const QString stock = Fixture::importInto(dir, LocalCatalogue::File::Stock, big);
        SharedState shared;
        SaleLine line(shared);
        QVERIFY(line.openItems(stock, nullptr));
        const TextColumn &names = line.itemNames();
        // Besides proving the scale, this keeps the loop's step above zero: with fewer than 40
        // names, size / 40 would be 0 and the loop would never end.
        QVERIFY(names.size() > 150000);
        QVERIFY(line.nameSearch().searchesByStretch());
        QStringList typed;
        // About 40 rows spread evenly over the list; 200,000 names give a step of 5000.
        for (int row = 0; row < names.size(); row += names.size() / 40) {
            const QString name = names.at(row);
            // Beginnings of one to nine letters, a lower-case one, one with a star and one with an
            // unlikely ending. toLower does not follow Turkish rules, so a text may miss its own
            // name; that does no harm, as only agreement between the two searches is asked.
            typed << name.left(1 + row % 9) << name.left(4).toLower()
                  << name.left(3) + QStringLiteral("*") + name.mid(6, 2)
                  << name.left(5) + QStringLiteral("QX");
        }
        typed << QStringLiteral("*ORGANİK") << QStringLiteral("ZZZ") << QStringLiteral("yelek");
        for (const QString &text : typed)
            QCOMPARE(line.find(text), SaleLine::findByPrefix(line.listedItems(), text));
    }

    // The line as the operator builds it: an item, a quantity, a salesperson.
    void lineFromSelectionToLabel()
    {
        SharedState shared;
        shared.setMinSalePercent(10);
        SaleLine line(shared);
        QString error;
        QVERIFY2(line.openItems(m_stock, &error), qPrintable(error));
        QCOMPARE(line.itemNames().size(), 38);
        QVERIFY(!line.hasItem());
        QVERIFY(!line.lineBarcodeData());

        // The spy has to be listening before the selection, or the signal would go uncounted.
        QSignalSpy items(&line, &SaleLine::itemChanged);
        const int row = line.itemNames().indexOf(QStringLiteral("ŞİFON EŞARP"));
        QVERIFY(line.selectRow(row));
        QCOMPARE(items.size(), 1);
        QCOMPARE(line.itemName(), QStringLiteral("ŞİFON EŞARP"));
        QCOMPARE(line.labelInputs().item, QStringLiteral("ŞİFON EŞARP"));
        // A selection brings the item's price but a quantity of 0, so the amount is 0,00 and
        // nothing can print until a quantity is set.
        QCOMPARE(line.field(SaleLine::Quantity), QStringLiteral("0"));
        QCOMPARE(line.field(SaleLine::Price), QStringLiteral("12,5"));
        QCOMPARE(line.amount(), QStringLiteral("0,00"));
        QVERIFY(!line.canPrint());
        QCOMPARE(line.MinSalePrice(), 11.0); // gFiyat 10 raised by 10 %

        line.setField(SaleLine::Quantity, QStringLiteral("2"));
        QCOMPARE(line.amount(), QStringLiteral("25,00"));
        QVERIFY(line.canPrint());
        // A salesperson past the 100th place: the code's two digits cannot carry them.
        line.setSalesperson(100, QStringLiteral("Yüz Birinci"));
        QVERIFY(!line.canPrint());
        // Places are passed from 0 but told to the operator from 1, so index 100 is the 101st.
        // Index 99 is the last that two digits hold.
        QVERIFY(line.refusal().contains(QStringLiteral("101. sırasında")));
        line.setSalesperson(99, QStringLiteral("Yüzüncü"));
        QVERIFY(line.canPrint());
        QCOMPARE(line.refusal(), QString());
        // -1 means no salesperson.
        line.setSalesperson(-1, QString());
        QCOMPARE(line.lineBarcodeData().value_or(QString()),
                 QStringLiteral("8690001000165000200001250"));
        line.setSalesperson(3, QStringLiteral("Mehmet"));
        const Label::Inputs in = line.labelInputs();
        QCOMPARE(in.salesperson, QStringLiteral("Mehmet"));
        QCOMPARE(in.quantity, QStringLiteral("2"));
        // The label's code is the line's code with the salesperson's index in two digits after it,
        // here 03.
        QCOMPARE(Label::data(in).value_or(QString()),
                 QStringLiteral("869000100016500020000125003"));

        // A find moves nothing on the line by itself.
        const int found = line.find(QStringLiteral("İPEK"));
        QCOMPARE(line.itemNames().at(found), QStringLiteral("ipek eşarp"));
        QCOMPARE(line.itemName(), QStringLiteral("ŞİFON EŞARP"));
        // Valid rows are 0 to 37. A row outside them is refused and the present item stays, unlike
        // a row whose record cannot be read, which clears the line.
        QVERIFY(!line.selectRow(-1));
        QVERIFY(!line.selectRow(38));
        QCOMPARE(line.itemName(), QStringLiteral("ŞİFON EŞARP"));
    }

    // A start on a large catalogue lists its first rows first: they are the whole list's
    // first rows, a sale started on them carries on when the whole list comes (same item,
    // same fields, the label the same), and the names past them are then found.
    void saleStartedOnTheFirstRows()
    {
        SharedState shared;
        shared.setMinSalePercent(10);
        SaleLine line(shared);
        const SaleLine::ListedItems whole = SaleLine::readItems(m_stock);
        // The second argument limits the reading to that many rows.
        line.adoptFirstRows(SaleLine::readItems(m_stock, 5));
        QVERIFY(!line.wholeListed());
        QCOMPARE(line.itemNames().size(), 5);
        for (int row = 0; row < 5; ++row)
            QCOMPARE(line.itemNames().at(row), whole.items.names().at(row));

        QVERIFY(line.selectRow(3));
        line.setField(SaleLine::Quantity, QStringLiteral("2"));
        line.setSalesperson(1, QStringLiteral("Ayşe"));
        const Label::Inputs before = line.labelInputs();
        const double minimum = line.MinSalePrice();
        // A minimum of 0 on both sides would make the later comparison pass without proving
        // anything.
        QVERIFY(minimum > 0);
        line.adoptWholeList(SaleLine::readItems(m_stock));
        QVERIFY(line.wholeListed());
        QCOMPARE(line.itemNames().size(), 38);
        QVERIFY(line.hasItem());
        // The first rows are the head of the whole list, so the selected row keeps its number.
        QCOMPARE(line.itemPosition(), 3);
        const Label::Inputs after = line.labelInputs();
        QCOMPARE(Label::data(after), Label::data(before));
        QCOMPARE(after.item, before.item);
        QCOMPARE(line.field(SaleLine::Quantity), QStringLiteral("2"));
        QCOMPARE(line.MinSalePrice(), minimum); // the item's minimum stays with it
        QCOMPARE(line.itemNames().at(line.find(QStringLiteral("ŞİFON"))),
                 QStringLiteral("ŞİFON EŞARP"));
    }

    // Two items of one name: each row sells its own record.
    void sameNameRowsStayApart()
    {
        SharedState shared;
        SaleLine line(shared);
        QVERIFY(line.openItems(m_stock, nullptr));
        // indexOf gives the first of the two equal names, and the second is the row right after
        // it. Only their prices, 149,9 and 169,9, tell the records apart.
        const int first = line.itemNames().indexOf(QStringLiteral("TİŞÖRT PAMUK BİSİKLET YAKA"));
        QCOMPARE(line.itemNames().at(first + 1), line.itemNames().at(first));
        QVERIFY(line.selectRow(first + 1));
        QCOMPARE(line.field(SaleLine::Price), QStringLiteral("169,9"));
        QVERIFY(line.selectRow(first));
        QCOMPARE(line.field(SaleLine::Price), QStringLiteral("149,9"));
        QCOMPARE(line.itemPosition(), first);
    }

    // The catalogue changed under the list: the entry sells nothing until touched again.
    void rowWithoutItsRecordSellsNothing()
    {
        // A copy of its own, because the records are deleted below.
        QTemporaryDir dir;
        const QString stock = Fixture::importInto(dir, LocalCatalogue::File::Stock,
                                                  Fixture::data(QStringLiteral("small/Stok.Mdb")));
        SharedState shared;
        SaleLine line(shared);
        QVERIFY(line.openItems(stock, nullptr));
        // An item and a quantity are set first, so that the failed selection has something to
        // clear.
        QVERIFY(line.selectRow(0));
        line.setField(SaleLine::Quantity, QStringLiteral("2"));
        QString error;
        auto other = Database::open(stock, &error); // another program's connection
        QVERIFY2(other, qPrintable(error));
        QVERIFY(other->exec(QStringLiteral("DELETE FROM StokKartlar"), {}, &error));
        QString problem;
        // The names listed earlier still include row 1, but selecting it looks for the record in
        // the file, where it is gone.
        QVERIFY(!line.selectRow(1, &problem));
        QVERIFY2(problem.contains(QStringLiteral("no longer")), qPrintable(problem));
        // The item selected before goes too: keeping it would let a label print for something
        // other than the row just touched.
        QVERIFY(!line.hasItem());
        QCOMPARE(line.field(SaleLine::Quantity), QStringLiteral("0"));
        QCOMPARE(line.field(SaleLine::Price), QStringLiteral("0"));
        QVERIFY(!line.lineBarcodeData());
        QVERIFY(!Label::data(line.labelInputs()));
    }

    // Another program writing the catalogue: a touch fails at once with the reason, the
    // line without an item; once the file is free the same touch sells.
    void busyCatalogueSellsNothingUntilFree()
    {
        QTemporaryDir dir;
        const QString stock = Fixture::importInto(dir, LocalCatalogue::File::Stock,
                                                  Fixture::data(QStringLiteral("small/Stok.Mdb")));
        SharedState shared;
        SaleLine line(shared);
        QVERIFY(line.openItems(stock, nullptr));
        QString error;
        std::unique_ptr<Database> writer = Database::open(stock, &error);
        // The exclusive transaction holds the file locked until the ROLLBACK below, which leaves
        // the records as they were.
        QVERIFY2(writer && writer->exec(QStringLiteral("BEGIN EXCLUSIVE"), {}, &error),
                 qPrintable(error));
        QString problem;
        QVERIFY(!line.selectRow(2, &problem));
        QVERIFY2(problem.contains(QStringLiteral("locked")), qPrintable(problem));
        QVERIFY(!line.hasItem());
        QVERIFY(!Label::data(line.labelInputs()));
        QVERIFY(writer->exec(QStringLiteral("ROLLBACK"), {}, &error));
        // The same line recovers without opening the catalogue again.
        QVERIFY(line.selectRow(2));
        QCOMPARE(line.itemName(), line.itemNames().at(2));
    }
};

// No window is used, so the test runs without a display.
QTEST_GUILESS_MAIN(TstSaleLine)
#include "tst_sale_line.moc"
