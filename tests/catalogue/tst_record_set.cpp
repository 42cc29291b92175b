/*
 * Checks how a data source turns an Access-style Select over an imported catalogue file into a
 * record set, and how that set is walked and searched. The setup imports a stock and an accounts
 * file once; tests then open their own data source on one of those paths and take the record set
 * from it after a refresh. The test that deletes rows imports its own copy, because others count
 * rows in the shared files: 41 in StokKartlar and 5 in Birim show that searches and refused
 * sources changed nothing.
 */
#include "catalogue/record_set.h"
#include "support/catalogue_fixture.h"

#include <QTemporaryDir>
#include <QTest>

using File = LocalCatalogue::File;

namespace
{
const QString kListed =
    QStringLiteral("Select * From StokKartlar Where StokGizle=False Order By StokAdi ASC");
const QString kStaff =
    QStringLiteral("Select * From CariKartlar Where Gurup='Eleman' Order By Unvan Asc");
} // namespace

class TstRecordSet : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_stock;
    QString m_accounts;

    // Builds a data source and refreshes it, since the rows are there only after a refresh. A
    // failure is printed as a warning and the source is returned all the same. Recordset() is then
    // null, as badSourcesAreErrors shows for a first refresh that fails, so a caller has to check
    // the pointer if it wants a readable failure.
    DataSource open(const QString &file, const QString &source)
    {
        DataSource s;
        s.setDatabaseName(file);
        s.setRecordSource(source);
        QString error;
        if (!RefreshDataSource(s, &error))
            qWarning("%s", qPrintable(error));
        return s;
    }

  private slots:
    void initTestCase()
    {
        m_stock = Fixture::importInto(m_dir, File::Stock,
                                      Fixture::data(QStringLiteral("small/Stok.Mdb")));
        m_accounts = Fixture::importInto(m_dir, File::Accounts,
                                         Fixture::data(QStringLiteral("small/Cari.Mdb")));
    }

    void listedItemsLeaveOutHiddenAndSortTurkish()
    {
        DataSource s = open(m_stock, kListed);
        RecordSet *rs = s.Recordset();
        QVERIFY(rs);
        const QStringList names = rs->texts(1);
        // The table holds 41 rows, as findFirst counts them; the three names checked next are the
        // hidden ones, which leaves 38.
        QCOMPARE(names.size(), 38);
        QVERIFY(!names.contains(QStringLiteral("KAZAK YÜN BALIKÇI YAKA")));
        QVERIFY(!names.contains(QStringLiteral("ESKİ SEZON MONT")));
        QVERIFY(!names.contains(QStringLiteral("ipek fular")));
        // C before Ç before D; ı before i; I words with the ı words; İ with the i words;
        // Ş after S; Ü after U.
        auto before = [&](const char *a, const char *b) {
            // indexOf gives -1 for a name that is not listed, and -1 would pass as earlier than a
            // real position. The two >= 0 tests make a missing or misspelt name fail instead.
            const qsizetype first = names.indexOf(QString::fromUtf8(a));
            const qsizetype second = names.indexOf(QString::fromUtf8(b));
            return first >= 0 && second >= 0 && first < second;
        };
        QVERIFY(before("CEKET YÜN KAŞE", "ÇARŞAF TAKIMI"));
        QVERIFY(before("ÇOCUK KAZAK", "D'ARC KUMAŞ"));
        QVERIFY(before("ılık battaniye", "İNDİRİMLİ ATKI"));
        QVERIFY(before("HEDİYE POŞETİ", "ıhlamur desen perde"));
        QVERIFY(before("ıhlamur desen perde", "ılık battaniye"));
        // Either order passes, so this line asks only that both names are listed. Their actual
        // order shows in findFirst, where "İPEK*" finds "ipek eşarp" first.
        QVERIFY(before("İPEK ŞAL", "ipek eşarp") || before("ipek eşarp", "İPEK ŞAL"));
        QVERIFY(before("İPLİK MAKARA", "KADİFE KUMAŞ BORDO"));
        QVERIFY(before("PİJAMA TAKIMI", "ŞİFON EŞARP"));
        QVERIFY(before("ŞORT KETEN", "TİŞÖRT PAMUK BİSİKLET YAKA"));
        QVERIFY(before("TÜL PERDE", "YASTIK KILIFI 2'Lİ"));
        QCOMPARE(names.first(), QStringLiteral("BERE ÖRME"));
        QCOMPARE(names.last(), QStringLiteral("YELEK ÖRGÜ GRİ"));
        // The list and the record set share one order: position n is the n-th name.
        for (int i : {0, 7, 37}) {
            QVERIFY(rs->moveTo(i));
            QCOMPARE(rs->value(1).toString(), names[i]);
            QCOMPARE(rs->AbsolutePosition(), i);
        }
        // Duplicate names keep the file's order.
        const int first = names.indexOf(QStringLiteral("TİŞÖRT PAMUK BİSİKLET YAKA"));
        // first is the earlier of the two equal names, so one step on must reach the other. The
        // barcodes tell the rows apart where the names cannot.
        rs->moveTo(first);
        QCOMPARE(rs->value(QStringLiteral("Barkod")).toString(), QStringLiteral("8690001000110"));
        rs->MoveNext();
        QCOMPARE(rs->value(QStringLiteral("Barkod")).toString(), QStringLiteral("8690001000127"));
    }

    void staffInAnyLetterCase()
    {
        DataSource s = open(m_accounts, kStaff);
        RecordSet *rs = s.Recordset();
        QStringList staff;
        for (; !rs->isEOF(); rs->MoveNext())
            staff << rs->value(QStringLiteral("unvan")).toString(); // names match in any case
        QCOMPARE(staff, (QStringList{"Ayşe Kaya", "Çağrı Demir", "ılgın Uç", "İsmail Şahin",
                                     "Mehmet Yılmaz", "Şule Arslan", "Zeynep Öztürk"}));
        // rs can still be asked after Close: it then answers like an empty set, with both end
        // flags true and null for a value.
        rs->Close();
        QVERIFY(rs->isEOF() && rs->isBOF());
        QVERIFY(rs->value(0).isNull());
    }

    // clang-format off
    void findFirst_data()
    {
        QTest::addColumn<int>("kind"); // 0 equals, 1 matches
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found"); // "" = NoMatch
        QTest::newRow("by name") << 0 << "ŞİFON EŞARP" << "ŞİFON EŞARP";
        QTest::newRow("by name any case") << 0 << "şifon eşarp" << "ŞİFON EŞARP";
        QTest::newRow("apostrophe") << 0 << "LEVI'S KOT PANTOLON" << "LEVI'S KOT PANTOLON";
        // The quotes are part of the name looked for. Read as query text, the condition would be
        // true for any row and one would be found; as a plain value it equals no name.
        QTest::newRow("quote injection") << 0 << "x' OR '1'='1" << "";
        QTest::newRow("hidden item not listed") << 0 << "ipek fular" << "";
        // A lone star fits any name, so the result shows where a search starts: at row 0, "BERE
        // ÖRME", although the test stands on row 5 when it searches.
        QTest::newRow("empty prefix") << 1 << "*" << "BERE ÖRME";
        QTest::newRow("prefix") << 1 << "gö*" << "GÖMLEK KETEN BEYAZ";
        QTest::newRow("prefix with apostrophe") << 1 << "D'A*" << "D'ARC KUMAŞ";
        QTest::newRow("dotted İ") << 1 << "İPEK*" << "ipek eşarp"; // e before ş QTest::newRow("contains") << 1 << "*KAZAK*" << "ÇOCUK KAZAK";
        QTest::newRow("star inside") << 1 << "YASTIK*2'L*" << "YASTIK KILIFI 2'Lİ";
        // As a one-letter wildcard, ? would find "BERE ÖRME"; taken literally it finds nothing.
        // "[B]*" in the next row would find the same name if brackets made a letter class.
        QTest::newRow("question mark is literal") << 1 << "B?RE*" << "";
        QTest::newRow("bracket is literal") << 1 << "[B]*" << "";
        QTest::newRow("hash is literal") << 1 << "#*" << "";
        QTest::newRow("no such prefix") << 1 << "XYZ*" << "";
    }
    // clang-format on
    void findFirst()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, found);
        DataSource s = open(m_stock, kListed);
        RecordSet *rs = s.Recordset();
        // Standing away from row 0 makes it possible to tell a failed search that keeps its place
        // from one that jumps to the first row.
        rs->moveTo(5);
        const QString before = rs->value(1).toString();
        rs->FindFirst(kind == 0 ? SearchCondition::equals(QStringLiteral("StokAdi"), text)
                                : SearchCondition::matches(QStringLiteral("StokAdi"), text));
        if (found.isEmpty()) {
            QVERIFY(rs->NoMatch());
            QCOMPARE(rs->AbsolutePosition(), 5); // the current row stays
            QCOMPARE(rs->value(1).toString(), before);
        } else {
            QVERIFY(!rs->NoMatch());
            QCOMPARE(rs->value(1).toString(), found);
        }
        // Nothing was changed by the search text.
        DataSource again = open(m_stock, QStringLiteral("StokKartlar"));
        QCOMPARE(again.Recordset()->RecordCount(), 41);
    }

    void emptyRecordSetAndPositions()
    {
        QTemporaryDir dir;
        const QString empty = Fixture::importInto(
            dir, File::Accounts, Fixture::data(QStringLiteral("small/Cari-bos.Mdb")));
        DataSource s = open(empty, kStaff);
        RecordSet *rs = s.Recordset();
        QVERIFY(rs->isBOF());
        QVERIFY(rs->isEOF());
        rs->MoveFirst();
        rs->MoveNext();
        rs->MoveLast();
        QVERIFY(rs->isBOF() && rs->isEOF());
        QCOMPARE(rs->AbsolutePosition(), -1);
        QVERIFY(rs->value(1).isNull());
        rs->FindFirst(SearchCondition::matches(QStringLiteral("Unvan"), QStringLiteral("*")));
        QVERIFY(rs->NoMatch());

        DataSource full = open(m_accounts, kStaff);
        rs = full.Recordset();
        QCOMPARE(rs->AbsolutePosition(), 0); // left on the first row
        QVERIFY(!rs->isBOF() && !rs->isEOF());
        rs->MoveLast();
        // One step past the last row sets isEOF and leaves no current row, so the position becomes
        // -1 and not the row count.
        rs->MoveNext();
        QVERIFY(rs->isEOF());
        QCOMPARE(rs->AbsolutePosition(), -1);
    }

    // clang-format off
    void badSourcesAreErrors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        // An empty file column stands for m_stock, "junk" for a file of filler bytes that the test
        // writes, and other text for a name inside m_dir that does not exist.
        QTest::newRow("missing file") << "nothing.db" << "StokKartlar";
        QTest::newRow("unknown table") << "" << "Select * From Yok";
        QTest::newRow("unknown field") << "" << "Select * From StokKartlar Where Yok=False";
        QTest::newRow("unknown order") << "" << "Select * From StokKartlar Order By Yok";
        QTest::newRow("other statement") << "" << "Select StokAdi From StokKartlar; DROP TABLE Birim";
        QTest::newRow("not a database") << "junk" << "StokKartlar";
    }
    // clang-format on
    void badSourcesAreErrors()
    {
        QFETCH(QString, file);
        QFETCH(QString, source);
        QString path = m_stock;
        if (file == QLatin1String("junk")) {
            path = m_dir.filePath(QStringLiteral("junk.db"));
            // f is closed at the end of this block, so its bytes are written out before the
            // refresh opens the same path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        } else if (!file.isEmpty()) {
            path = m_dir.filePath(file);
        }
        DataSource s;
        s.setDatabaseName(path);
        s.setRecordSource(source);
        QString error;
        QVERIFY(!RefreshDataSource(s, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!s.Recordset());
        DataSource check = open(m_stock, QStringLiteral("Birim"));
        QCOMPARE(check.Recordset()->RecordCount(), 5);
    }

    // Rows another connection deletes and adds (null values, a Yes/No field left to its
    // default, No, included) are what a data source shows at its next refresh.
    void refreshSeesAnotherConnectionsRows()
    {
        // This test empties Birim and adds an item. Done in the shared file, that would upset the
        // counts of 5 and 41 that other tests rely on.
        QTemporaryDir dir;
        const QString local =
            Fixture::importInto(dir, File::Stock, Fixture::data(QStringLiteral("small/Stok.Mdb")));
        DataSource source;
        source.setDatabaseName(local);
        source.setRecordSource(QStringLiteral("Birim"));
        QVERIFY(RefreshDataSource(source));
        QCOMPARE(source.Recordset()->RecordCount(), 5);

        QString error;
        auto other = Database::open(local, &error);
        QVERIFY2(other, qPrintable(error));
        const QString unit = other->columns(QStringLiteral("Birim")).value(0).name;
        QVERIFY(other->exec(QStringLiteral("DELETE FROM Birim"), {}, &error));
        QVERIFY(RefreshDataSource(source));
        QCOMPARE(source.Recordset()->RecordCount(), 0);

        // Only the first column is written, which leaves column 1 null for the check below. Values
        // are bound to the placeholder, so the apostrophe in O'NEILL needs no doubling.
        QVERIFY(other->exec(QStringLiteral("INSERT INTO Birim (%1) VALUES (?)").arg(unit),
                            {QStringLiteral("TAKIM")}, &error));
        QVERIFY(other->exec(QStringLiteral("INSERT INTO Birim (%1) VALUES (?)").arg(unit),
                            {QStringLiteral("O'NEILL")}, &error));
        QVERIFY(RefreshDataSource(source));
        RecordSet *rs = source.Recordset();
        QCOMPARE(rs->RecordCount(), 2);
        QCOMPARE(rs->value(0).toString(), QStringLiteral("TAKIM"));
        QVERIFY(rs->value(1).isNull()); // a field not written is null
        rs->MoveNext();
        QCOMPARE(rs->value(0).toString(), QStringLiteral("O'NEILL"));

        // A Yes/No field left unwritten takes its default, No: the item is listed.
        const QVector<Database::Column> fields = other->columns(QStringLiteral("StokKartlar"));
        QVERIFY(other->exec(QStringLiteral("INSERT INTO StokKartlar (%1, StokAdi) VALUES (?, ?)")
                                .arg(Database::quoted(fields.value(0).name)),
                            {QStringLiteral("Z999"), QStringLiteral("YENİ ÜRÜN")}, &error));
        // kListed asks for StokGizle=False, so the new item is listed only if the unwritten field
        // holds No. A null there would not equal False, and the row would drop out.
        DataSource items;
        items.setDatabaseName(local);
        items.setRecordSource(kListed);
        QVERIFY(RefreshDataSource(items));
        QVERIFY(items.Recordset()->texts(1).contains(QStringLiteral("YENİ ÜRÜN")));
    }
};

QTEST_GUILESS_MAIN(TstRecordSet)
#include "tst_record_set.moc"
