/*
 * Unpacks the wanted entries of a zip archive through libzip, going on to the next when one fails.
 * extract walks the archive once, matches each entry to the wanted names, refuses some by name,
 * repetition, encryption or declared size, and hands the rest to unpackEntry. That function
 * streams the bytes into a partial file and puts it under the target name only after writing,
 * flushing and closing have succeeded. Problems travel as strings, an empty one meaning success,
 * and extract joins them into one failure text.
 */
#include "zip_package.h"

#include "common/disk_space.h"
#include "common/logging.h"

#include <QDir>
#include <QFile>

#include <zip.h>

namespace ZipPackage
{
namespace
{

bool unsafeName(const QString &name)
{
    // ".." counts anywhere, so "a..b" is refused too. The size test keeps name[1] in range for an
    // empty name.
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
           name.contains(QStringLiteral("..")) || name.startsWith(QLatin1Char(':')) ||
           (name.size() > 1 && name[1] == QLatin1Char(':'));
}

// The operator is told the entry is damaged; libzip's own words go to the log.
QString damaged(const char *libraryText)
{
    return toOperator(lcPlatform, QStringLiteral("bozuk, okunamadı"),
                      QString::fromUtf8(libraryText));
}

// A write that failed: a full disk is named, with what the entry still needed and what
// was free.
QString notWritten(const QFile &file, qint64 stillNeeded)
{
    const qint64 free = DiskSpace::freeBytes(file.fileName());
    // A negative figure is not taken as a full disk; the general text below is used then.
    if (free >= 0 && free < stillNeeded)
        return toOperator(lcPlatform,
                          QStringLiteral("yazılamadı: disk dolu (%1 gerekli, %2 boş)")
                              .arg(DiskSpace::sizeText(stillNeeded), DiskSpace::sizeText(free)),
                          file.errorString());
    return toOperator(lcPlatform, QStringLiteral("yazılamadı"), file.errorString());
}

// Copies one entry of `size` bytes into `target` by way of a temporary file; "" or the
// problem.
QString unpackEntry(zip_t *archive, zip_uint64_t index, const QString &target, qint64 size,
                    qint64 sizeLimit)
{
    zip_file_t *entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return damaged(zip_strerror(archive));
    const QString partial = target + QStringLiteral(".partial");
    QFile out(partial);
    QString problem;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        problem = notWritten(out, size);
    char buffer[64 * 1024];
    qint64 total = 0;
    while (problem.isEmpty()) {
        const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
        if (n < 0) {
            problem = damaged(zip_file_strerror(entry));
            break;
        }
        if (n == 0)
            break;
        // Counted before the write, so a chunk that passes the limit never reaches the file. A
        // failed chunk is added back to what is still needed: with size 200000 and the third full
        // chunk failing, 200000 - 196608 + 65536 = 68928 bytes.
        total += n;
        if (total > sizeLimit) // the declared size may lie: count what comes out
            problem = QStringLiteral("%1 baytı aşıyor").arg(sizeLimit);
        else if (out.write(buffer, n) != n)
            problem = notWritten(out, size - total + n);
    }
    zip_fclose(entry);
    // What is still buffered is written now: a disk that fills here leaves the file short.
    if (problem.isEmpty() && !out.flush())
        problem = notWritten(out, size - out.size());
    out.close();
    if (problem.isEmpty() && out.error() != QFileDevice::NoError)
        problem = notWritten(out, size - out.size());
    if (problem.isEmpty()) {
        // QFile::rename does not overwrite, so an earlier file of that name has to go first, and
        // it goes only once the new one is complete.
        QFile::remove(target);
        if (!QFile::rename(partial, target))
            problem = QStringLiteral("%1 yerine konamadı").arg(target);
    }
    if (!problem.isEmpty())
        QFile::remove(partial);
    return problem;
}

} // namespace

Result extract(const QString &zipPath, const QString &folder, const QStringList &wanted,
               qint64 sizeLimit)
{
    Result result;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        // Status 0 means success, so a failed open that gave no code becomes -1.
        result.status = error ? error : -1;
        result.failureText =
            toOperator(lcPlatform,
                       QStringLiteral("Paket açılamadı (%1): zip dosyası değil ya da bozuk.")
                           .arg(QDir::toNativeSeparators(zipPath)),
                       QString::fromUtf8(zip_error_strerror(&e)));
        // Frees the text zip_error_strerror returned, so it comes after that text was copied.
        zip_error_fini(&e);
        return result;
    }
    QStringList problems;
    QStringList found;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        // Matching ignores the folder part, so that "sub/a.mdb" for a wanted "a.mdb" is reported
        // as an unsafe name rather than passed over like an unrelated entry.
        const QString baseName = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        const auto match = std::find_if(wanted.begin(), wanted.end(), [&](const QString &w) {
            return w.compare(baseName, Qt::CaseInsensitive) == 0;
        });
        if (match == wanted.end())
            continue;
        if (unsafeName(name)) {
            problems << QStringLiteral("%1: klasörlü ya da güvensiz ad, açılmadı").arg(name);
            continue;
        }
        if (found.contains(*match, Qt::CaseInsensitive)) {
            problems << QStringLiteral("%1: pakette iki kez var, ikincisi açılmadı").arg(name);
            continue;
        }
        // Noted before the checks below: once an encrypted or oversized entry has taken the name,
        // a second one counts as a repetition. An entry with an unsafe name does not take it.
        found << *match;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            problems << QStringLiteral("%1: şifreli, açılmadı").arg(name);
            continue;
        }
        if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(sizeLimit)) {
            problems << QStringLiteral("%1: %2 baytı aşıyor, açılmadı").arg(name).arg(sizeLimit);
            continue;
        }
        // The file name comes from the wanted list, not from the archive: an entry "A.MDB" wanted
        // as "a.mdb" is written as "a.mdb".
        const QString target = QDir(folder).filePath(*match);
        // 0 stands for an undeclared size. It only feeds the disk-full message; the limit is kept
        // by counting the bytes.
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(st.size) : 0;
        const QString problem =
            unpackEntry(archive, static_cast<zip_uint64_t>(i), target, size, sizeLimit);
        if (problem.isEmpty()) {
            result.unpacked << target;
        } else {
            problems << QStringLiteral("%1: %2").arg(name, problem);
            result.notUnpacked.insert(*match, problem);
        }
    }
    zip_discard(archive);
    for (const QString &w : wanted)
        if (!found.contains(w, Qt::CaseInsensitive))
            problems << QStringLiteral("%1 pakette yok").arg(w);
    if (!problems.isEmpty()) {
        result.status = 1;
        result.failureText =
            QStringLiteral("Paket tam açılamadı (%1):\n%2")
                .arg(QDir::toNativeSeparators(zipPath), problems.join(QLatin1Char('\n')));
    }
    return result;
}

} // namespace ZipPackage
