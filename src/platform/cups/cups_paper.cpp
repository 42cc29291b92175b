#include "cups_paper.h"

#include "cups_connection.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>

namespace CupsPaper
{
namespace
{

// One destination (with the user's options merged in), freed when it goes.
class Dest
{
  public:
    Dest(const CupsConnection &connection, const QString &device, const char *instance = nullptr)
        : m_http(connection.http()), m_name(device.toUtf8()),
          m_dest(m_http ? cupsGetNamedDest(m_http, m_name.constData(), instance) : nullptr)
    {
    }
    ~Dest()
    {
        if (m_info)
            cupsFreeDestInfo(m_info);
        if (m_dest)
            cupsFreeDests(1, m_dest);
    }
    Dest(const Dest &) = delete;
    Dest &operator=(const Dest &) = delete;

    cups_dest_t *get() const { return m_dest; }
    http_t *http() const { return m_http; }
    const char *option(const char *name) const
    {
        return m_dest ? cupsGetOption(name, m_dest->num_options, m_dest->options) : nullptr;
    }
    cups_dinfo_t *info()
    {
        if (!m_info && m_dest)
            m_info = cupsCopyDestInfo(m_http, m_dest);
        return m_info;
    }
    // The queue's own default of an attribute ("media" → media-default).
    ipp_attribute_t *queueDefault(const char *name)
    {
        return info() ? cupsFindDestDefault(m_http, m_dest, m_info, name) : nullptr;
    }

  private:
    http_t *m_http;
    QByteArray m_name;
    cups_dest_t *m_dest = nullptr;
    cups_dinfo_t *m_info = nullptr;
};

// The paper the installer or the user chose for `device` in an options file (lpoptions,
// "Kağıt Ölçüsü"): the system's file, then the user's, the later line winning as libcups
// merges them. Read from the files themselves: the destination's merged options also
// carry the queue's own media-default under the same name.
QByteArray chosenMedia(const QByteArray &device)
{
    const QByteArray serverRoot = qEnvironmentVariableIsSet("CUPS_SERVERROOT")
                                      ? qgetenv("CUPS_SERVERROOT")
                                      : QByteArrayLiteral("/etc/cups");
    QByteArray media;
    for (const QString &path : {QString::fromLocal8Bit(serverRoot + "/lpoptions"),
                                QDir::homePath() + QStringLiteral("/.cups/lpoptions")}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            const QList<QByteArray> words = file.readLine().trimmed().split(' ');
            if (words.size() < 3 || (words[0] != "Dest" && words[0] != "Default") ||
                words[1] != device)
                continue;
            const QByteArray options = words.mid(2).join(' ');
            cups_option_t *parsed = nullptr;
            const int count = cupsParseOptions(options.constData(), 0, &parsed);
            if (const char *value = cupsGetOption("media", count, parsed))
                media = value;
            cupsFreeOptions(count, parsed);
        }
    }
    return media;
}

bool isLandscape(int orientation)
{
    return orientation == IPP_ORIENT_LANDSCAPE || orientation == IPP_ORIENT_REVERSE_LANDSCAPE;
}

// Every destination with the user's options: the list cupsSetDests2 writes back.
struct AllDests {
    cups_dest_t *dests = nullptr;
    int count = 0;
    explicit AllDests(const CupsConnection &connection)
    {
        if (connection.http())
            count = cupsGetDests2(connection.http(), &dests);
    }
    ~AllDests() { cupsFreeDests(count, dests); }
    AllDests(const AllDests &) = delete;
    AllDests &operator=(const AllDests &) = delete;
};

// A paper as the queue describes it: name, size and the margins it cannot print on.
struct MediaCol {
    QString media;
    QSizeF millimetres;
    QMarginsF margins;
};

// Hundredths of a millimetre of a media-col's member, or -1.
int hundredths(ipp_t *col, const char *name)
{
    ipp_attribute_t *attr = col ? ippFindAttribute(col, name, IPP_TAG_INTEGER) : nullptr;
    return attr ? ippGetInteger(attr, 0) : -1;
}

// A media-col collection as a paper; nothing without a size.
std::optional<MediaCol> fromCollection(ipp_t *col)
{
    ipp_attribute_t *sizeAttr =
        col ? ippFindAttribute(col, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t *size = sizeAttr ? ippGetCollection(sizeAttr, 0) : nullptr;
    const int width = hundredths(size, "x-dimension");
    const int length = hundredths(size, "y-dimension");
    if (width <= 0 || length <= 0)
        return std::nullopt;
    const auto mm = [col](const char *name) { return std::max(0, hundredths(col, name)) / 100.0; };
    MediaCol media;
    media.millimetres = QSizeF(width / 100.0, length / 100.0);
    media.margins = QMarginsF(mm("media-left-margin"), mm("media-top-margin"),
                              mm("media-right-margin"), mm("media-bottom-margin"));
    return media;
}

// The margins the queue gives a paper of this size in its list of papers; none when
// the size is not on the list (a custom size).
QMarginsF marginsOfSize(Dest &dest, QSizeF millimetres)
{
    cups_dinfo_t *info = dest.info();
    ipp_attribute_t *database =
        info ? cupsFindDestSupported(dest.http(), dest.get(), info, "media-col-database") : nullptr;
    for (int i = 0; database && i < ippGetCount(database); ++i) {
        const std::optional<MediaCol> entry = fromCollection(ippGetCollection(database, i));
        if (entry && qAbs(entry->millimetres.width() - millimetres.width()) < 0.02 &&
            qAbs(entry->millimetres.height() - millimetres.height()) < 0.02)
            return entry->margins;
    }
    return {};
}

std::optional<MediaCol> byName(Dest &dest, const QString &name)
{
    const std::optional<QSizeF> size = sizeOfMedia(name);
    if (!size)
        return std::nullopt;
    return MediaCol{name, *size, marginsOfSize(dest, *size)};
}

// The queue's media-col-default: a size (sensed, custom or named) with its margins.
std::optional<MediaCol> queueDefaultCol(Dest &dest)
{
    ipp_attribute_t *attr = dest.queueDefault("media-col");
    std::optional<MediaCol> media = attr && ippGetValueTag(attr) == IPP_TAG_BEGIN_COLLECTION
                                        ? fromCollection(ippGetCollection(attr, 0))
                                        : std::nullopt;
    if (media)
        if (ipp_attribute_t *name = dest.queueDefault("media"))
            media->media = QString::fromUtf8(ippGetString(name, 0, nullptr));
    return media;
}

// The driver description's default page size, its paper dimension and imageable area
// (points, from the bottom left corner).
std::optional<MediaCol> driverDefault(Dest &dest, const QString &device)
{
    QTemporaryFile file;
    if (!dest.http() || !file.open())
        return std::nullopt;
    const QByteArray resource = QStringLiteral("/printers/%1.ppd").arg(device).toUtf8();
    if (cupsGetFd(dest.http(), resource.constData(), file.handle()) != HTTP_STATUS_OK)
        return std::nullopt;
    file.seek(0);
    const QList<QByteArray> lines = file.readAll().split('\n');
    // A keyword's value; for an option's choice the line's last quoted text (the
    // choice's translation may hold quotes of its own: 2.3" x 1.1").
    const auto value = [&lines](const QByteArray &key) -> QByteArray {
        for (const QByteArray &line : lines) {
            const char next = line.size() > key.size() ? line.at(key.size()) : '\0';
            if (!line.startsWith(key) || (next != ':' && next != '/'))
                continue;
            const qsizetype close = line.lastIndexOf('"');
            const qsizetype open = close > 0 ? line.lastIndexOf('"', close - 1) : -1;
            if (open >= 0)
                return line.mid(open + 1, close - open - 1);
            return line.mid(line.indexOf(':') + 1).trimmed();
        }
        return {};
    };
    const QByteArray name = value("*DefaultPageSize");
    if (name.isEmpty())
        return std::nullopt;
    const auto numbers = [&value, &name](const char *keyword) {
        QList<double> found;
        const QByteArray text = value("*" + QByteArray(keyword) + " " + name).simplified();
        for (const QByteArray &part : text.split(' '))
            found << part.toDouble();
        return found;
    };
    constexpr double kMmPerPoint = 25.4 / 72;
    MediaCol media{QString::fromUtf8(name), {}, {}};
    const QList<double> dimension = numbers("PaperDimension");
    if (dimension.size() == 2 && dimension[0] > 0 && dimension[1] > 0)
        media.millimetres = QSizeF(dimension[0], dimension[1]) * kMmPerPoint;
    else if (const std::optional<QSizeF> size = sizeOfMedia(media.media))
        media.millimetres = *size;
    else
        return std::nullopt;
    // A driverless queue's description may name a sensed size it does not list among
    // its sizes; asked for by that name the filters would fall back to Letter, as a
    // custom size it is printed as it is.
    if (value("*PageSize " + name).isEmpty())
        media.media = QStringLiteral("Custom.%1x%2mm")
                          .arg(media.millimetres.width(), 0, 'f', 2)
                          .arg(media.millimetres.height(), 0, 'f', 2);
    const QList<double> area = numbers("ImageableArea");
    if (area.size() == 4) {
        const QSizeF pt = media.millimetres / kMmPerPoint;
        media.margins =
            QMarginsF(area[0], pt.height() - area[3], pt.width() - area[2], area[1]) * kMmPerPoint;
    } else {
        media.margins = marginsOfSize(dest, media.millimetres);
    }
    return media;
}

} // namespace

std::optional<QSizeF> sizeOfMedia(const QString &media)
{
    const QByteArray name = media.toUtf8();
    pwg_media_t *pwg = pwgMediaForPWG(name.constData());
    if (!pwg)
        pwg = pwgMediaForPPD(name.constData());
    if (!pwg)
        pwg = pwgMediaForLegacy(name.constData());
    if (!pwg || pwg->width <= 0 || pwg->length <= 0)
        return std::nullopt;
    return QSizeF(pwg->width / 100.0, pwg->length / 100.0);
}

std::optional<Paper> defaultPaper(const QString &device)
{
    const CupsConnection connection;
    return defaultPaper(connection, device);
}

std::optional<Paper> defaultPaper(const CupsConnection &connection, const QString &device)
{
    Dest dest(connection, device);
    if (!dest.get())
        return std::nullopt;
    Paper paper;
    if (const char *orientation = dest.option("orientation-requested"))
        paper.landscape = isLandscape(QByteArray(orientation).toInt());
    else if (ipp_attribute_t *attr = dest.queueDefault("orientation-requested"))
        paper.landscape = isLandscape(ippGetInteger(attr, 0));

    // The user's choice (lpoptions) over the queue's: its default by name, by size and
    // margins (a sensed or custom size has no name), and last the default page size of
    // the queue's driver description, which a driverless queue may be alone to state.
    // A raw queue passes the station's bytes on as they are: its paper is one somebody
    // chose in an options file, never a default the scheduler gives it (the label is then
    // made at its own size).
    const bool raw = isRawQueueModel(dest.option("printer-make-and-model"));
    std::optional<MediaCol> found;
    if (raw) {
        if (const QByteArray media = chosenMedia(device.toUtf8()); !media.isEmpty())
            found = byName(dest, QString::fromUtf8(media));
    } else if (const char *media = dest.option("media")) {
        found = byName(dest, QString::fromUtf8(media));
    }
    if (!found && !raw)
        found = queueDefaultCol(dest);
    if (!found && !raw)
        if (ipp_attribute_t *attr = dest.queueDefault("media"))
            found = byName(dest, QString::fromUtf8(ippGetString(attr, 0, nullptr)));
    if (!found && !raw)
        found = driverDefault(dest, device);
    if (!found)
        return std::nullopt;
    paper.media = found->media;
    paper.millimetres = found->millimetres;
    paper.margins = found->margins;
    return paper;
}

QList<Paper> paperSizes(const QString &device)
{
    QList<Paper> sizes;
    const CupsConnection connection;
    Dest dest(connection, device);
    if (!dest.get())
        return sizes;
    // The queue's own sizes by their names (media-supported); ranges of custom sizes and
    // names without a size are left out.
    if (cups_dinfo_t *info = dest.info()) {
        if (ipp_attribute_t *supported =
                cupsFindDestSupported(dest.http(), dest.get(), info, "media")) {
            for (int i = 0; i < ippGetCount(supported); ++i) {
                const QString media = QString::fromUtf8(ippGetString(supported, i, nullptr));
                if (media.startsWith(QStringLiteral("custom_min")) ||
                    media.startsWith(QStringLiteral("custom_max")))
                    continue;
                if (const std::optional<QSizeF> size = sizeOfMedia(media))
                    sizes.append({media, *size, false, {}});
            }
        }
    }
    AllDests all(connection);
    const QByteArray name = device.toUtf8();
    for (int i = 0; i < all.count; ++i) {
        const cups_dest_t &d = all.dests[i];
        if (!d.instance || qstrcmp(d.name, name.constData()) != 0)
            continue;
        const char *media = cupsGetOption("media", d.num_options, d.options);
        const std::optional<QSizeF> size =
            media ? sizeOfMedia(QString::fromUtf8(media)) : std::nullopt;
        if (size)
            sizes.append({QString::fromUtf8(media), *size, false, {}});
    }
    return sizes;
}

bool setDefaultPaper(const QString &device, const QString &media, bool landscape, QString *error)
{
    const CupsConnection connection;
    AllDests all(connection);
    const QByteArray name = device.toUtf8();
    cups_dest_t *dest = cupsGetDest(name.constData(), nullptr, all.count, all.dests);
    if (!dest) {
        if (error)
            *error = QStringLiteral("no printer %1").arg(device);
        return false;
    }
    dest->num_options =
        cupsAddOption("media", media.toUtf8().constData(), dest->num_options, &dest->options);
    dest->num_options = cupsAddOption("orientation-requested", landscape ? "4" : "3",
                                      dest->num_options, &dest->options);
    if (!connection.http() || cupsSetDests2(connection.http(), all.count, all.dests) != 0) {
        if (error)
            *error = connection.noAnswer() ? QStringLiteral("the print scheduler did not answer")
                                           : QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

int FindPaperForm(const QString &device, const QString &formName, QSizeF *millimetres)
{
    const CupsConnection connection;
    AllDests all(connection);
    const QByteArray name = device.toUtf8();
    int position = 0;
    for (int i = 0; i < all.count; ++i) {
        const cups_dest_t &d = all.dests[i];
        if (!d.instance || qstrcmp(d.name, name.constData()) != 0)
            continue;
        ++position;
        if (QString::fromUtf8(d.instance).compare(formName, Qt::CaseInsensitive) != 0)
            continue;
        if (millimetres) {
            const char *media = cupsGetOption("media", d.num_options, d.options);
            *millimetres =
                (media ? sizeOfMedia(QString::fromUtf8(media)) : std::nullopt).value_or(QSizeF());
        }
        return position;
    }
    return 0;
}

bool AddPaperForm(const QString &device, int width, int height, const QString &formName,
                  int *errorCode)
{
    if (errorCode)
        *errorCode = 0;
    const CupsConnection connection;
    {
        Dest printer(connection, device);
        if (!printer.get())
            return false; // no such printer: nothing to add to, nothing to say
    }
    AllDests all(connection);
    cups_dest_t *dests = all.dests;
    const QByteArray name = device.toUtf8();
    const QByteArray instance = formName.toUtf8();
    int count = cupsAddDest(name.constData(), instance.constData(), all.count, &dests);
    all.dests = dests;
    all.count = count;
    cups_dest_t *form = cupsGetDest(name.constData(), instance.constData(), count, dests);
    // Thousandths of a millimetre as CUPS's custom size in millimetres.
    const QByteArray media = QStringLiteral("Custom.%1x%2mm")
                                 .arg(QString::number(width / 1000.0, 'g', 10),
                                      QString::number(height / 1000.0, 'g', 10))
                                 .toUtf8();
    form->num_options =
        cupsAddOption("media", media.constData(), form->num_options, &form->options);
    errno = 0;
    if (!connection.http() || cupsSetDests2(connection.http(), count, dests) != 0) {
        if (errorCode)
            *errorCode = errno ? errno : EIO;
        return false;
    }
    return true;
}

} // namespace CupsPaper
