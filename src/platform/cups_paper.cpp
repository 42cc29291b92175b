/*
 * Reads and changes paper settings through the options of CUPS destinations. A lookup of one
 * printer goes through Dest, while work on named sizes and every change goes through AllDests,
 * because cupsSetDests2 takes the whole list. A change therefore reads all destinations, edits one
 * in memory and writes them all back. Media names become millimetres in sizeOfMedia(), and a name
 * it cannot resolve is left out of the results.
 */
#include "cups_paper.h"

#include "cups_connection.h"

#include <cups/cups.h>
#include <cups/pwg.h>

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
        // Fetched at first use, since plain option lookups do not need it. After a failure m_info
        // stays null and the next call tries again.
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
    // Borrowed from the connection, which must outlive this object. The order of these members
    // matters: m_dest is initialised from m_http and m_name.
    http_t *m_http;
    QByteArray m_name;
    cups_dest_t *m_dest = nullptr;
    cups_dinfo_t *m_info = nullptr;
};

bool isLandscape(int orientation)
{
    // In IPP numbers 4 and 5 are landscape; 3, portrait, gives false.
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
    // Frees whatever dests and count hold at the end, so code that grows the list must store the
    // new pointer and count back here.
    ~AllDests() { cupsFreeDests(count, dests); }
    AllDests(const AllDests &) = delete;
    AllDests &operator=(const AllDests &) = delete;
};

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
    // PWG sizes are in hundredths of a millimetre: A4 is 21000 by 29700, which gives 210 by 297.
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
    if (const char *media = dest.option("media"))
        paper.media = QString::fromUtf8(media);
    else if (ipp_attribute_t *attr = dest.queueDefault("media"))
        paper.media = QString::fromUtf8(ippGetString(attr, 0, nullptr));
    // The option is text: "4" is landscape, and text that is not a number converts to 0, which is
    // not.
    if (const char *orientation = dest.option("orientation-requested"))
        paper.landscape = isLandscape(QByteArray(orientation).toInt());
    else if (ipp_attribute_t *attr = dest.queueDefault("orientation-requested"))
        paper.landscape = isLandscape(ippGetInteger(attr, 0));
    // An orientation alone is not enough: without a media name that resolves to a size, the caller
    // gets nothing.
    const std::optional<QSizeF> size = sizeOfMedia(paper.media);
    if (!size)
        return std::nullopt;
    paper.millimetres = *size;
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
                    sizes.append({media, *size, false});
            }
        }
    }
    // The lookup above gives only the queue itself, so its named sizes are picked out of the full
    // list by queue name.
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
            sizes.append({QString::fromUtf8(media), *size, false});
    }
    return sizes;
}

bool setDefaultPaper(const QString &device, const QString &media, bool landscape, QString *error)
{
    const CupsConnection connection;
    AllDests all(connection);
    const QByteArray name = device.toUtf8();
    // The null instance selects the queue itself and not one of its named sizes.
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
    // Until this call the new options exist only in memory, so a failure here leaves the saved
    // defaults unchanged by the edits above.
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
        // Counted before the names are compared, so the position runs over all of this printer's
        // named sizes: with "Small" and "Large" in that order, "large" gives 2.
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
        // Checked first because cupsAddDest would add an entry for a name that is no printer at
        // all.
        Dest printer(connection, device);
        if (!printer.get())
            return false; // no such printer: nothing to add to, nothing to say
    }
    AllDests all(connection);
    cups_dest_t *dests = all.dests;
    const QByteArray name = device.toUtf8();
    const QByteArray instance = formName.toUtf8();
    // Adding may move the array, so the pointer and count go back into all for its destructor. An
    // instance that already exists is not added twice; its media is replaced below.
    int count = cupsAddDest(name.constData(), instance.constData(), all.count, &dests);
    all.dests = dests;
    all.count = count;
    cups_dest_t *form = cupsGetDest(name.constData(), instance.constData(), count, dests);
    // Thousandths of a millimetre as CUPS's custom size in millimetres.
    const QByteArray media = QStringLiteral("Custom.%1x%2mm")
                                 .arg(QString::number(width / 1000.0, 'g', 10),
                                      QString::number(height / 1000.0, 'g', 10))
                                 .toUtf8();
    // 80000 by 40500 arrives as "Custom.80x40.5mm". Ten significant digits hold the largest int in
    // thousandths, 2147483.647, without rounding or an exponent.
    form->num_options =
        cupsAddOption("media", media.constData(), form->num_options, &form->options);
    errno = 0;
    if (!connection.http() || cupsSetDests2(connection.http(), count, dests) != 0) {
        // errno was cleared before the call so that an older error is not reported; EIO stands in
        // when the failure set none.
        if (errorCode)
            *errorCode = errno ? errno : EIO;
        return false;
    }
    return true;
}

} // namespace CupsPaper
