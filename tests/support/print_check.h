#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>

#include <signal.h>

// Checks on printed labels with the real tools: zbarimg reads the barcode, poppler turns
// PDFs into pictures and text.
namespace PrintCheck
{

inline QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The barcodes zbarimg finds in a picture, as their data.
inline QStringList decode(const QString &image)
{
    QStringList found;
    const QString out =
        run(QStringLiteral("zbarimg"), {QStringLiteral("--nodbus"), QStringLiteral("-q"), image});
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found << line.section(QLatin1Char(':'), 1);
    return found;
}

// The PDF's first page as a PNG at `dpi`.
inline QString rasterise(const QString &pdf, int dpi, const QString &outBase)
{
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, outBase});
    return outBase + QStringLiteral(".png");
}

inline QString text(const QString &pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// A file another process is still writing is not finished until its size holds still.
inline bool finished(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    QTest::qWait(300);
    QFile f(path);
    if (size <= 0 || QFileInfo(path).size() != size || !f.open(QIODevice::ReadOnly))
        return false;
    if (!path.endsWith(QLatin1String(".pdf")))
        return true;
    f.seek(std::max<qint64>(0, size - 64));
    return f.readAll().contains("%%EOF");
}

// Finished files in `folder` matching `pattern` that were not in `before`; waits up to `ms`.
inline QStringList newFiles(const QString &folder, const QString &pattern,
                            const QStringList &before, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    do {
        QStringList fresh;
        for (const QString &f : QDir(folder).entryList({pattern}, QDir::Files))
            if (!before.contains(f))
                fresh << QDir(folder).filePath(f);
        if (!fresh.isEmpty() && std::all_of(fresh.begin(), fresh.end(), finished))
            return fresh;
        QTest::qWait(100);
    } while (t.elapsed() < ms);
    return {};
}

// The options file the user's CUPS defaults go to (root's too, with this CUPS), put back
// as it was when the test ends.
class LpoptionsRestorer
{
  public:
    LpoptionsRestorer()
    {
        // The user's file, and the client's folder's, where root's options go from
        // CUPS 2.4.10 on.
        for (const QString &path :
             {QDir::homePath() + QStringLiteral("/.cups/lpoptions"),
              qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups")) +
                  QStringLiteral("/lpoptions")}) {
            QFile f(path);
            Kept kept{path, f.open(QIODevice::ReadOnly), {}};
            if (kept.existed)
                kept.content = f.readAll();
            m_files.append(kept);
        }
    }
    ~LpoptionsRestorer()
    {
        for (const Kept &kept : m_files) {
            if (!kept.existed) {
                QFile::remove(kept.path);
                continue;
            }
            QFile f(kept.path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(kept.content);
        }
    }

  private:
    struct Kept {
        QString path;
        bool existed = false;
        QByteArray content;
    };
    QList<Kept> m_files;
};

// The scheduler that scripts/services/cups started, stopped (SIGSTOP: it keeps taking
// connections and answers none) until this goes out of scope.
class StoppedScheduler
{
  public:
    StoppedScheduler()
    {
        QFile pidFile(
            qEnvironmentVariable("VELMORA_CUPS_STATE", QStringLiteral("/tmp/velmora-cups")) +
            QStringLiteral("/cupsd.pid"));
        if (pidFile.open(QIODevice::ReadOnly))
            m_pid = pidFile.readAll().trimmed().toInt();
        m_stopped = m_pid > 0 && ::kill(m_pid, SIGSTOP) == 0;
    }
    ~StoppedScheduler()
    {
        if (m_stopped)
            ::kill(m_pid, SIGCONT);
    }
    StoppedScheduler(const StoppedScheduler &) = delete;
    StoppedScheduler &operator=(const StoppedScheduler &) = delete;
    bool ok() const { return m_stopped; }

  private:
    int m_pid = 0;
    bool m_stopped = false;
};

} // namespace PrintCheck
