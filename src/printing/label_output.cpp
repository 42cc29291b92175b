#include "label_output.h"

#include "common/logging.h"
#include "common/twips.h"
#include "label_check.h"
#include "label_raster.h"
#include "languages/label_language.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr int kLabelPrinterDpi = 203; // what a queue without a resolution most likely is
// A driver's queue that says nothing of its resolution rasterises the page at one the
// station cannot know: the label is laid out for the coarsest a label or receipt printer
// prints at (its bars whole dots there, and wider than a dot at finer ones) and must read
// back at each such a driver may use.
constexpr int kCoarsestPrinterDpi = 180;
constexpr std::array kDriverDpis{180, 203, 300};

LabelOutput ended(LabelOutcome outcome)
{
    return {std::nullopt, outcome};
}

int resolutionOf(PrintSession &session, const QString &device)
{
    const int queueDpi = session.resolution(device);
    return queueDpi > 0 ? queueDpi : kLabelPrinterDpi;
}

// The label read back as the cash desk will read it; the log says what was read.
bool readsBack(const QImage &picture, const QString &code, const QString &device)
{
    const QString problem = LabelCheck::readBack(picture, code);
    if (!problem.isEmpty())
        qCWarning(lcPrinting, "No label: read back before it went to %s, %s (its code is %s)",
                  qPrintable(device), qPrintable(problem), qPrintable(code));
    return problem.isEmpty();
}

// A label that is not as designed is worth a line for whoever looks at its printer.
void logPlacement(const QString &device, const PlacedLabel &placed)
{
    const Label::Placement &p = placed.placement;
    if (p.turned || p.scale < 1)
        qCInfo(lcPrinting, "Label on %s: %s, type at %.0f%%, %d dots per bar module",
               qPrintable(device), p.turned ? "turned a quarter" : "upright", p.scale * 100,
               p.dotsPerModule);
}

void setPage(QPdfWriter &writer, QSizeF millimetres)
{
    writer.setPageSize(
        QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    writer.setPageOrientation(QPageLayout::Portrait);
    // The whole paper is the page; the label keeps to the printable area by itself.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Where a driver's page puts the label: the paper, the printable area and the placement.
struct DriverPage {
    QSizeF millimetres;
    QRect printable; // dots
    PlacedLabel placed;
    QString media;
};

std::optional<DriverPage> layOutPage(QPdfWriter &writer, const QString &device,
                                     const LabelPage &page, const std::optional<PaperSize> &paper,
                                     int dpi)
{
    DriverPage laid;
    if (!paper) {
        // Never an office sheet behind the operator's back: the label's own size.
        laid.placed = designLabel(&writer, page);
        laid.printable = QRect(QPoint(0, 0), ownSizeDots(laid.placed, dpi));
        laid.millimetres = QSizeF(laid.printable.size()) * Twips::kMillimetresPerInch / dpi;
        setPage(writer, laid.millimetres);
        qCInfo(lcPrinting,
               "The queue %s names no paper; the label is made at its own size, %.1f x %.1f mm",
               qPrintable(device), laid.millimetres.width(), laid.millimetres.height());
        return laid;
    }
    laid.media = paper->media;
    const Sheet sheet = sheetFor(*paper, dpi);
    laid.millimetres = sheet.millimetres;
    laid.printable = sheet.printable;
    setPage(writer, sheet.millimetres);
    const std::optional<PlacedLabel> placed =
        fitLabel(&writer, page,
                 QSizeF(Twips::fromDots(sheet.printable.width(), dpi),
                        Twips::fromDots(sheet.printable.height(), dpi)),
                 std::trunc(Twips::fromMillimetres(sheet.millimetres.width())));
    if (!placed) {
        qCWarning(lcPrinting,
                  "No label: it does not fit readably on the paper of %s (%s, %d x %d dots "
                  "printable at %d dpi)",
                  qPrintable(device), qPrintable(paper->media), sheet.printable.width(),
                  sheet.printable.height(), dpi);
        return std::nullopt;
    }
    laid.placed = *placed;
    logPlacement(device, *placed);
    return laid;
}

// The page as the queue's printer makes it: its dots at `at` dpi, the page laid out at `dpi`.
// At another resolution than laid out for, the bars alone: they are what must read, and
// type drawn scaled would be filled on Qt's thread pool, a thread a core kept for nothing.
QImage pageDots(const QPdfWriter &writer, const ComposedLabel &label, const DriverPage &laid,
                int dpi, int at)
{
    const double scale = double(at) / dpi;
    QImage dots(
        QSize(int(std::lround(writer.width() * scale)), int(std::lround(writer.height() * scale))),
        QImage::Format_Grayscale8);
    dots.fill(255);
    // The label's own coordinates stay those it was laid out in; the painter's scale alone
    // brings them to `at`.
    dots.setDotsPerMeterX(qRound(dpi / 0.0254));
    dots.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter onDots(&dots);
    // At another resolution than laid out for, edges fall between dots: drawn as a driver's
    // rasteriser draws them, shaded by how much of each dot they cover.
    onDots.setRenderHint(QPainter::Antialiasing, at != dpi);
    onDots.scale(scale, scale);
    onDots.translate(laid.printable.topLeft());
    const double printableWidth = Twips::fromDots(laid.printable.width(), dpi);
    if (at == dpi)
        drawLabel(onDots, label.page, laid.placed, printableWidth);
    else
        drawBars(onDots, label.page, laid.placed, printableWidth);
    return dots;
}

} // namespace

LabelOutput writeForDriver(PrintSession &session, const QString &device, const ComposedLabel &label,
                           const QString &folder)
{
    const QString path = folder + QStringLiteral("/etiket.pdf");
    const int declared = session.resolution(device);
    const int dpi = declared > 0 ? declared : kCoarsestPrinterDpi;
    const std::optional<PaperSize> paper = session.defaultPaper(device);
    if (session.noAnswer())
        return ended(LabelOutcome::NoAnswer);
    QPdfWriter writer(path);
    writer.setResolution(dpi);
    writer.setTitle(QStringLiteral("Etiket"));
    const std::optional<DriverPage> laid = layOutPage(writer, device, label.page, paper, dpi);
    if (!laid)
        return ended(LabelOutcome::DoesNotFit);
    const std::vector<int> readAt = declared > 0
                                        ? std::vector<int>{dpi}
                                        : std::vector<int>(kDriverDpis.begin(), kDriverDpis.end());
    for (const int at : readAt) {
        if (!readsBack(pageDots(writer, label, *laid, dpi, at), label.code, device)) {
            if (declared <= 0)
                qCWarning(lcPrinting,
                          "The queue %s says no resolution: its label must read at %d dpi too",
                          qPrintable(device), at);
            return ended(LabelOutcome::Unreadable);
        }
    }
    QPainter painter;
    if (!painter.begin(&writer))
        return ended(LabelOutcomes::discard("the page for %1 could not be started", device));
    painter.translate(laid->printable.topLeft());
    drawLabel(painter, label.page, laid->placed, Twips::fromDots(laid->printable.width(), dpi));
    if (!painter.end())
        return ended(LabelOutcomes::discard("the page for %1 could not be finished", device));
    return {LabelFile{path, false, laid->media, QStringLiteral("PDF")}, LabelOutcome::Printed};
}

LabelOutput writeInLanguage(PrintSession &session, const QString &device,
                            const ComposedLabel &label, const LabelLanguage &language,
                            const QString &folder)
{
    const int dpi = resolutionOf(session, device);
    const std::optional<PaperSize> paper = session.defaultPaper(device);
    if (session.noAnswer())
        return ended(LabelOutcome::NoAnswer);
    const LabelRaster raster = rasterLabel(label.page, language, dpi, paper);
    if (!raster.dots) {
        qCWarning(lcPrinting, "No label: it does not fit readably on %s of %s at %d dpi",
                  qPrintable(raster.describe), qPrintable(device), dpi);
        return ended(LabelOutcome::DoesNotFit);
    }
    logPlacement(device, *raster.placed);
    if (!readsBack(LabelCheck::pictureOf(*raster.dots), label.code, device))
        return ended(LabelOutcome::Unreadable);
    const QByteArray bytes = language.write(*raster.dots);
    QFile file(folder + QStringLiteral("/etiket.prn"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return ended(LabelOutcomes::discard(
            "the label for %1 could not be written to a temporary file", device));
    qCInfo(lcPrinting, "Label on %s in %s: %d x %d dots at %d dpi on %s, %lld bytes",
           qPrintable(device), qPrintable(language.name()), raster.dots->width, raster.dots->height,
           dpi, qPrintable(raster.describe), static_cast<long long>(bytes.size()));
    return {LabelFile{file.fileName(), true, {}, language.name()}, LabelOutcome::Printed};
}
