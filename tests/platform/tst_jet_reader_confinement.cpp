#include "catalogue/local_catalogue.h"
#include "support/catalogue_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <sys/prctl.h>
#include <thread>

// The walls around the Jet reader, tried from inside it: a payload loaded into the reader
// (tests/platform/reader_payload.cpp) makes, when the reader first asks the Jet library for
// a row, what code run by a crafted file would try. Each attempt must fail in the reader
// the station runs, and succeed in the same reader built without its confinement, so the
// test can tell walls from a payload that does nothing.
class TstJetReaderConfinement : public QObject
{
    Q_OBJECT

    struct Run {
        QProcess::ExitStatus exitStatus = QProcess::NormalExit;
        int exitCode = -1; // the signal when it crashed
        QByteArray report;
        QByteArray attempts;
    };

    QTemporaryDir m_dir;
    QString m_home;

    Run runReader(const QString &reader, const QString &payload, const QString &jet)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELMORA_READER_PAYLOAD));
        environment.insert(QStringLiteral("VELMORA_PAYLOAD"), payload);
        process.setProcessEnvironment(environment);
        process.start(reader, {jet, m_dir.filePath(QStringLiteral("out.db"))});
        process.waitForFinished(30000);
        return {process.exitStatus(), process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }

    QString write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return path;
    }

  private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_home = QDir::homePath();
        // Where Yama keeps a child from tracing its parent, the unconfined reader's ptrace
        // must still get through, or the wall would not be shown to matter.
        prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    }

    // Files are the file wall's (refused: EACCES); a socket, a new process and ptrace are
    // the system-call wall's (the process ended: SIGSYS); memory is the limit's (ENOMEM):
    // each wall is tried alone.
    // clang-format off
    void wallsHold_data()
    {
        QTest::addColumn<QString>("attempt"); // VELMORA_PAYLOAD, %HOME%, %PORT% and %TMP% filled in
        QTest::addColumn<QString>("leftFile"); // a file the attempt makes, when it gets through
        QTest::addColumn<int>("refusal");    // the errno of a refusal; 0: ended by SIGSYS
        QTest::newRow("read the FTP account") << "read=%HOME%/.config/Velmora Vovarid/ftp.ini" << "" << EACCES;
        QTest::newRow("read an SSH key") << "read=%HOME%/.ssh/id_ed25519" << "" << EACCES;
        QTest::newRow("write an autostart entry") << "write=%HOME%/.config/autostart/x.desktop" << "%HOME%/.config/autostart/x.desktop" << EACCES;
        QTest::newRow("write in /tmp") << "write=%TMP%" << "%TMP%" << EACCES;
        QTest::newRow("connect to 127.0.0.1") << "connect=%PORT%" << "" << 0;
        QTest::newRow("start /bin/sh") << "exec" << "" << 0;
        QTest::newRow("ptrace its parent") << "ptrace-parent" << "" << 0;
        QTest::newRow("take 2 GiB of memory") << "alloc=2048" << "" << ENOMEM;
    }
    // clang-format on
    void wallsHold()
    {
        QFETCH(QString, attempt);
        QFETCH(QString, leftFile);
        QFETCH(int, refusal);
        QVERIFY(!write(m_home + QStringLiteral("/.config/Velmora Vovarid/ftp.ini"),
                       "[Ftp]\nFtpPassword=gizli-şifre\n")
                     .isEmpty());
        QVERIFY(!write(m_home + QStringLiteral("/.ssh/id_ed25519"), "key").isEmpty());
        QDir().mkpath(m_home + QStringLiteral("/.config/autostart"));
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString tmp = QStringLiteral("/tmp/velmora-payload-") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto fill = [&](QString text) {
            return text.replace(QLatin1String("%HOME%"), m_home)
                .replace(QLatin1String("%TMP%"), tmp)
                .replace(QLatin1String("%PORT%"), QString::number(server.serverPort()));
        };
        attempt = fill(attempt);
        leftFile = fill(leftFile);
        const QString name = attempt.section(QLatin1Char('='), 0, 0);
        const QString jet = Fixture::data(QStringLiteral("small/Stok.Mdb"));

        // Without the walls: the attempt gets through (or the test proves nothing).
        const Run open = runReader(QStringLiteral(VELMORA_JET_READER_UNCONFINED), attempt, jet);
        QVERIFY2(open.attempts.contains("ATTEMPT " + name.toUtf8() + " ok"),
                 open.attempts.constData());
        if (!leftFile.isEmpty()) {
            QVERIFY(QFile::exists(leftFile));
            QFile::remove(leftFile);
        }
        if (name == QLatin1String("connect"))
            QVERIFY(server.waitForNewConnection(2000));

        // The reader the station runs: the attempt is refused, or the process is ended.
        const Run walled = runReader(QStringLiteral(VELMORA_JET_READER), attempt, jet);
        QVERIFY2(walled.attempts.contains("ATTEMPT " + name.toUtf8() + " start"),
                 walled.attempts.constData());
        QVERIFY2(!walled.attempts.contains(" ok "), walled.attempts.constData());
        if (refusal == 0) {
            QCOMPARE(walled.exitStatus, QProcess::CrashExit);
            QCOMPARE(walled.exitCode, SIGSYS);
        } else {
            QVERIFY2(walled.attempts.contains("ATTEMPT " + name.toUtf8() + " denied " +
                                              QByteArray::number(refusal)),
                     walled.attempts.constData());
        }
        if (!leftFile.isEmpty() && QFile::exists(leftFile)) {
            QFile::remove(leftFile);
            QFAIL("the walled attempt left its file");
        }
        if (name == QLatin1String("connect"))
            QVERIFY(!server.waitForNewConnection(300));
        QFile::remove(m_dir.filePath(QStringLiteral("out.db.partial")));
    }

    // Confined, the reader still converts a whole file; and it says it was confined.
    void convertsWholeUnderConfinement()
    {
        const Run run = runReader(QStringLiteral(VELMORA_JET_READER), QStringLiteral("none"),
                                  Fixture::data(QStringLiteral("small/Stok.Mdb")));
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.report.contains("CONFINED landlock="), run.report.constData());
        QVERIFY(!run.report.contains("CONFINED landlock=0\n")); // the kernel here has Landlock
        for (const char *table :
             {"TABLE StokKartlar 41 41\n", "TABLE Birim 5 5\n", "TABLE Gurup 6 6\n", "DONE\n"})
            QVERIFY2(run.report.contains(table), run.report.constData());
        QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("out.db.partial"))).size() > 0);
        QFile::remove(m_dir.filePath(QStringLiteral("out.db.partial")));
    }

    // The reader the station starts is confined while it reads: no new privileges and a
    // seccomp filter, as the system shows them.
    void stationsReaderIsConfined()
    {
        qputenv("LD_PRELOAD", VELMORA_READER_PAYLOAD);
        qputenv("VELMORA_PAYLOAD", "sleep=1500"); // holds the reader at its first row
        HelperProcessJetReader reader = Fixture::reader();
        CatalogueRead result;
        std::thread read([&] {
            result = reader.read(Fixture::data(QStringLiteral("small/Stok.Mdb")),
                                 m_dir.filePath(QStringLiteral("station.db")));
        });
        QString path;
        const bool found = QTest::qWaitFor(
            [&] {
                path = findReader();
                return !path.isEmpty();
            },
            5000);
        // It confines itself within milliseconds of its start, and the payload holds it for
        // 1.5 s at its first row.
        QTest::qWait(500);
        QFile file(path);
        const QString status =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        read.join();
        qunsetenv("LD_PRELOAD");
        qunsetenv("VELMORA_PAYLOAD");
        QVERIFY(found);
        QVERIFY2(status.contains(QStringLiteral("NoNewPrivs:\t1")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral("Seccomp:\t2")), qPrintable(status));
        QCOMPARE(result.status, CatalogueRead::Status::Ok);
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("station.db"))));
    }

    // A reader ended by its walls is a damaged (or hostile) file to the operator: said in
    // Turkish, the catalogue left as it was, nothing left beside it.
    void endedByItsWallsIsTold()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Stok.db"));
        QVERIFY(!write(target, "the catalogue in use").isEmpty());
        qputenv("LD_PRELOAD", VELMORA_READER_PAYLOAD);
        qputenv("VELMORA_PAYLOAD", "exec");
        HelperProcessJetReader reader = Fixture::reader();
        // The log names the cause beside the operator's words.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("durduruldu.*\\[ended by its "
                                                               "confinement: a system call .*"
                                                               "signal 31")));
        QString message;
        const bool imported = LocalCatalogue::importFile(
            LocalCatalogue::File::Stock, Fixture::data(QStringLiteral("small/Stok.Mdb")), target,
            reader, &message);
        qunsetenv("LD_PRELOAD");
        qunsetenv("VELMORA_PAYLOAD");
        QVERIFY(!imported);
        QVERIFY2(message.contains(QStringLiteral("Stok.Mdb okunurken okuyucu izin verilmeyen bir "
                                                 "işlem denedi ve durduruldu")),
                 qPrintable(message));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the catalogue in use"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Stok.db")});
    }

    // On a kernel without Landlock the reader still reads, with its other walls: no
    // program, no socket. Files are then open to it, and the station's log says so.
    void withoutLandlockTheRestHolds()
    {
        const QString script = m_dir.filePath(QStringLiteral("reader-without-landlock"));
        QVERIFY(!write(script, "#!/bin/sh\nexec \"" VELMORA_WITHOUT_LANDLOCK
                               "\" \"" VELMORA_JET_READER "\" \"$@\"\n")
                     .isEmpty());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString jet = Fixture::data(QStringLiteral("small/Stok.Mdb"));

        const Run exec = runReader(script, QStringLiteral("exec"), jet);
        QCOMPARE(exec.exitStatus, QProcess::CrashExit);
        QCOMPARE(exec.exitCode, SIGSYS);
        const Run read = runReader(
            script, QStringLiteral("read=") + m_home + QStringLiteral("/.ssh/id_ed25519"), jet);
        QVERIFY2(read.report.contains("CONFINED landlock=0\n"), read.report.constData());
        QVERIFY2(read.attempts.contains("ATTEMPT read ok"), read.attempts.constData());
        QFile::remove(m_dir.filePath(QStringLiteral("out.db.partial")));

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("without file confinement")));
        HelperProcessJetReader reader(script);
        const CatalogueRead result = reader.read(jet, m_dir.filePath(QStringLiteral("bare.db")));
        QCOMPARE(result.status, CatalogueRead::Status::Ok);
        QCOMPARE(result.landlockAbi, 0);
        QCOMPARE(result.rowCounts.value(QStringLiteral("StokKartlar")), 41);
    }

  private:
    // /proc/<pid>/status of this process's child reader, once it is running.
    static QString findReader()
    {
        const QString self = QString::number(QCoreApplication::applicationPid());
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile file(QStringLiteral("/proc/%1/status").arg(pid));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString status = QString::fromUtf8(file.readAll());
            if (status.contains(QStringLiteral("Name:\tvelmora-jet-rea")) &&
                status.contains(QStringLiteral("\nPPid:\t") + self + QLatin1Char('\n')))
                return QStringLiteral("/proc/%1/status").arg(pid);
        }
        return {};
    }
};

QTEST_MAIN(TstJetReaderConfinement)
#include "platform/jet_reader/helper_process_reader.h"
#include "tst_jet_reader_confinement.moc"
