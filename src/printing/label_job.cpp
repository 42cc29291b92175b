#include "label_job.h"

#include "common/logging.h"
#include "common/twips.h"
#include "label_check.h"
#include "label_painter.h"
#include "label_raster.h"
#include "platform/barcode/code128.h"
#include "platform/print_service.h"
#include "settings/settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cmath>

namespace
{
constexpr int kLabelPrinterDpi = 203; // what a queue without a resolution most likely is

// The operator sees nothing of a label thrown away; the installer finds why in the log.
template <typename... Args> LabelJob::Outcome discard(const char *why, const Args &...args)
{
    QString text = QString::fromUtf8(why);
    for (const QString &arg : {QString(args)...})
        text = text.arg(arg);
    qCWarning(lcPrinting, "Label discarded: %s", qPrintable(text));
    return LabelJob::Outcome::Discarded;
}

void setPage(QPdfWriter &writer, QSizeF millimetres)
{
    writer.setPageSize(
        QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    writer.setPageOrientation(QPageLayout::Portrait);
    // The whole paper is the page; the label keeps to the printable area by itself.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The label read back as the cash desk will read it; a label that does not read is not
// sent, and the log says what was read.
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

} // namespace

LabelJob::Request LabelJob::requestAtPress(const SettingsStore &settings,
                                           const Label::Inputs &inputs, int currentSlot,
                                           int barcodeSizeIndex)
{
    Request request;
    request.inputs = inputs;
    request.slot = currentSlot;
    request.device = settings.slotPrinter(currentSlot);
    request.logoPath = settings.ReadSetting(SettingKeys::LogoPath);
    request.barcodeSizeIndex = barcodeSizeIndex;
    request.language = PrinterLanguages::fromSetting(
        settings.ReadSetting(QString::fromUtf8(SettingKeys::kMainSection),
                             SettingKeys::slotKey(SettingKeys::kSlotLanguage, currentSlot), {}));
    return request;
}

bool LabelJob::pageComposed(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Printed:
    case Outcome::Discarded:
    case Outcome::Unsent:
    case Outcome::Ended:
    case Outcome::DoesNotFit:
    case Outcome::Unreadable:
        return true;
    case Outcome::PrinterFault:
    case Outcome::LanguageUnknown:
    case Outcome::NoPrinter:
    case Outcome::NoAnswer:
    case Outcome::Stopped:
    case Outcome::Rejecting:
        return false;
    }
    return false;
}

LabelJob::LabelJob(PrintService &service) : m_service(service), m_size(*Label::barcodeSize(0)) {}

LabelJob::Result LabelJob::print(const Request &request, const Submitted &submitted)
{
    m_submitted = submitted;
    m_job = 0;
    m_jobState.clear();
    m_language.clear();
    Result result;
    result.device = request.device;
    std::unique_ptr<PrintSession> session = m_service.open();
    const bool installed =
        !request.device.isEmpty() && session->queueNames().contains(request.device);
    if (session->noAnswer()) {
        result.outcome = Outcome::NoAnswer;
    } else if (!installed) {
        qCInfo(lcPrinting, "No label: slot %d has no installed printer (\"%s\")", request.slot,
               qPrintable(request.device));
        result.outcome = Outcome::NoPrinter;
    } else {
        session->PurgePrintQueue(request.device);
        // A label sent to a queue that keeps or refuses it would not come out now, or
        // would come out later behind the operator's back.
        switch (session->queueState(request.device)) {
        case PrintSession::QueueState::Stopped:
            result.outcome = Outcome::Stopped;
            break;
        case PrintSession::QueueState::Rejecting:
            result.outcome = Outcome::Rejecting;
            break;
        case PrintSession::QueueState::Ready:
            m_fault = PrinterState::Fault::None;
            result.outcome = compose(*session, request);
            result.logo = m_logo;
            result.fault = m_fault;
        }
    }
    if (session->noAnswer()) {
        qCWarning(lcPrinting, "No label: the print scheduler did not answer in time");
        result.outcome = Outcome::NoAnswer;
    }
    result.job = m_job;
    result.jobState = m_jobState;
    result.language = m_language;
    return result;
}

LabelJob::Outcome LabelJob::compose(PrintSession &session, const Request &request)
{
    const QString &device = request.device;
    LabelPage page;
    page.inputs = request.inputs;
    m_printerFont = Label::fontName(m_printerFont);
    page.fontFamily = m_printerFont;

    if (!request.logoPath.isEmpty() && QFileInfo(request.logoPath).isFile()) {
        QImage logo;
        if (!logo.load(request.logoPath))
            return discard("the logo %1 is not a picture", request.logoPath);
        m_logo = logo;
        page.logo = logo;
    }

    const std::optional<QString> data = Label::data(request.inputs);
    if (!data)
        return discard("no current record, or a number beyond six digits (quantity %1, price %2)",
                       request.inputs.quantity, request.inputs.price);
    if (const std::optional<Label::BarcodeSize> size = Label::barcodeSize(request.barcodeSizeIndex))
        m_size = *size;
    page.size = m_size;
    const std::optional<Code128Symbol> symbol = encodeCode128(*data);
    if (!symbol)
        return discard("Code 128 cannot hold %1", *data);
    page.symbol = *symbol;

    // What the queue says of its printer, asked once: the language "Otomatik" stands for,
    // and where a network printer is asked how it stands.
    const PrintSession::QueuePrinter printer = request.language == PrinterLanguage::Driver
                                                   ? PrintSession::QueuePrinter{}
                                                   : session.queuePrinter(device);
    if (session.noAnswer())
        return Outcome::NoAnswer;
    const PrinterLanguage language = languageOf(request, printer);
    if (language == PrinterLanguage::Automatic)
        return Outcome::LanguageUnknown;
    if (language != PrinterLanguage::Driver)
        return printInLanguage(session, device, page, *data, language, printer.deviceUri);
    return printPdf(session, device, page, *data);
}

// The slot's language; "Otomatik" is the driver where the queue has one, else the
// language the printer's device ID names; Automatic when nothing tells (a raw queue of a
// printer that says nothing of itself): the operator is asked.
PrinterLanguage LabelJob::languageOf(const Request &request,
                                     const PrintSession::QueuePrinter &printer)
{
    if (request.language != PrinterLanguage::Automatic)
        return request.language;
    if (printer.hasDriver)
        return PrinterLanguage::Driver;
    if (const std::optional<PrinterLanguage> named =
            PrinterLanguages::fromDeviceId(printer.deviceId))
        return *named;
    qCInfo(lcPrinting,
           "The raw queue %s does not say its printer's language: the operator is asked",
           qPrintable(request.device));
    return PrinterLanguage::Automatic;
}

// A network printer is asked how it stands before its label is sent, in the language's
// own question; one that keeps quiet, or a printer on another connection, is not.
PrinterState::Fault LabelJob::askPrinter(const QString &device, const QString &deviceUri,
                                         PrinterLanguage language)
{
    constexpr int kAnswerMs = 700;
    std::optional<PrinterState::Language> asking;
    if (language == PrinterLanguage::Tspl)
        asking = PrinterState::Language::Tspl;
    else if (language == PrinterLanguage::EscPos)
        asking = PrinterState::Language::EscPos;
    else if (language == PrinterLanguage::Zpl)
        asking = PrinterState::Language::Zpl;
    const std::optional<std::pair<QString, int>> address = PrinterState::socketAddress(deviceUri);
    if (!asking || !address)
        return PrinterState::Fault::None;
    const std::optional<PrinterState::Fault> fault =
        PrinterState::ask(*asking, address->first, address->second, kAnswerMs);
    if (!fault)
        qCInfo(lcPrinting, "The printer of %s did not say how it stands; the label is sent",
               qPrintable(device));
    else if (*fault != PrinterState::Fault::None)
        qCWarning(lcPrinting, "The printer of %s cannot print now (fault %d); the label is kept",
                  qPrintable(device), int(*fault));
    return fault.value_or(PrinterState::Fault::None);
}

// The label as the printer's own dots in its own language, through the queue as it is.
LabelJob::Outcome LabelJob::printInLanguage(PrintSession &session, const QString &device,
                                            const LabelPage &page, const QString &code,
                                            PrinterLanguage language, const QString &deviceUri)
{
    m_fault = askPrinter(device, deviceUri, language);
    if (m_fault != PrinterState::Fault::None)
        return Outcome::PrinterFault;
    const int queueDpi = session.resolution(device);
    const int dpi = queueDpi > 0 ? queueDpi : kLabelPrinterDpi;
    const std::optional<PaperSize> paper = session.defaultPaper(device);
    if (session.noAnswer())
        return Outcome::NoAnswer;
    const LabelRaster raster = rasterLabel(page, language, dpi, paper);
    if (!raster.dots) {
        qCWarning(lcPrinting, "No label: it does not fit readably on %s of %s at %d dpi",
                  qPrintable(raster.describe), qPrintable(device), dpi);
        return Outcome::DoesNotFit;
    }
    logPlacement(device, *raster.placed);
    if (!readsBack(LabelCheck::pictureOf(*raster.dots), code, device))
        return Outcome::Unreadable;
    const QByteArray bytes = LabelLanguage::write(language, *raster.dots);
    QTemporaryDir spool;
    QFile file(spool.filePath(QStringLiteral("etiket.prn")));
    if (!spool.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.flush())
        return discard("the label for %1 could not be written to a temporary file", device);
    file.close();
    qCInfo(lcPrinting, "Label on %s in %s: %d x %d dots at %d dpi on %s, %lld bytes",
           qPrintable(device), qPrintable(PrinterLanguages::settingText(language)),
           raster.dots->width, raster.dots->height, dpi, qPrintable(raster.describe),
           static_cast<long long>(bytes.size()));
    QString error;
    const int job = session.submitRaw(device, file.fileName(), QStringLiteral("Etiket"), &error);
    if (job == 0)
        return discard("the queue %1 did not take the label: %2", device, error);
    return waitUntilPrinted(session, device, job, language);
}

// The page is made as a PDF document and handed to the scheduler with the destination's
// own options, as the print command would.
LabelJob::Outcome LabelJob::printPdf(PrintSession &session, const QString &device,
                                     const LabelPage &page, const QString &code)
{
    QString media; // the paper named to the queue along with the page
    QTemporaryDir spool;
    if (!spool.isValid())
        return discard("no temporary folder for the page of %1", device);
    const QString path = spool.filePath(QStringLiteral("etiket.pdf"));
    {
        QPdfWriter writer(path);
        const int queueDpi = session.resolution(device);
        const int dpi = queueDpi > 0 ? queueDpi : kLabelPrinterDpi;
        writer.setResolution(dpi);
        const std::optional<PaperSize> paper = session.defaultPaper(device);
        writer.setTitle(QStringLiteral("Etiket"));
        if (session.noAnswer())
            return Outcome::NoAnswer;

        std::optional<PlacedLabel> placed;
        QRect printable;
        if (paper) {
            media = paper->media;
            const Sheet sheet = sheetFor(*paper, dpi);
            setPage(writer, sheet.millimetres);
            printable = sheet.printable;
            placed = fitLabel(&writer, page,
                              QSizeF(Twips::fromDots(printable.width(), dpi),
                                     Twips::fromDots(printable.height(), dpi)),
                              std::trunc(Twips::fromMillimetres(sheet.millimetres.width())));
            if (!placed) {
                qCWarning(lcPrinting,
                          "No label: it does not fit readably on the paper of %s (%s, %d x %d "
                          "dots printable at %d dpi)",
                          qPrintable(device), qPrintable(paper->media), printable.width(),
                          printable.height(), dpi);
                return Outcome::DoesNotFit;
            }
            logPlacement(device, *placed);
        } else {
            // Never an office sheet behind the operator's back: the label's own size.
            placed = designLabel(&writer, page);
            printable = QRect(QPoint(0, 0), ownSizeDots(*placed, dpi));
            const QSizeF millimetres = QSizeF(printable.size()) * Twips::kMillimetresPerInch / dpi;
            setPage(writer, millimetres);
            qCInfo(lcPrinting,
                   "The queue %s names no paper; the label is made at its own size, "
                   "%.1f x %.1f mm",
                   qPrintable(device), millimetres.width(), millimetres.height());
        }

        // The page as the queue's printer makes it, its dots read back first.
        QImage dots(QSize(int(std::lround(writer.width())), int(std::lround(writer.height()))),
                    QImage::Format_Grayscale8);
        dots.fill(255);
        dots.setDotsPerMeterX(qRound(dpi / 0.0254));
        dots.setDotsPerMeterY(qRound(dpi / 0.0254));
        {
            QPainter onDots(&dots);
            onDots.translate(printable.topLeft());
            drawLabel(onDots, page, *placed, Twips::fromDots(printable.width(), dpi));
        }
        if (!readsBack(dots, code, device))
            return Outcome::Unreadable;

        QPainter painter;
        if (!painter.begin(&writer))
            return discard("the page for %1 could not be started", device);
        painter.translate(printable.topLeft());
        drawLabel(painter, page, *placed, Twips::fromDots(printable.width(), dpi));
        if (!painter.end())
            return discard("the page for %1 could not be finished", device);
    }
    QString error;
    const int job = session.submit(device, path, QStringLiteral("Etiket"), media, &error);
    if (job == 0)
        return discard("the queue %1 did not take the label: %2", device, error);
    return waitUntilPrinted(session, device, job, PrinterLanguage::Driver);
}

LabelJob::Outcome LabelJob::waitUntilPrinted(PrintSession &session, const QString &device, int job,
                                             PrinterLanguage language)
{
    m_job = job;
    m_language = PrinterLanguages::settingText(language);
    if (m_submitted)
        m_submitted(job, m_language);
    const PrintSession::JobEnd end = session.awaitJob(job);
    m_jobState = session.lastJobState();
    switch (end) {
    case PrintSession::JobEnd::Sent:
        return Outcome::Printed;
    case PrintSession::JobEnd::Ended:
        qCWarning(lcPrinting, "Label job %d on %s ended in the queue unprinted", job,
                  qPrintable(device));
        return Outcome::Ended;
    case PrintSession::JobEnd::Left:
        // Left behind by a station that closed, it would come out some time later.
        session.cancelJob(job);
        qCWarning(lcPrinting, "Label job %d on %s cancelled: the station is closing", job,
                  qPrintable(device));
        return Outcome::Discarded;
    case PrintSession::JobEnd::Waiting:
        break;
    }
    // Left in the queue it would come out whenever the device is back, long after the
    // operator was told it did not.
    session.cancelJob(job);
    qCWarning(lcPrinting, "Label job %d on %s not taken by the device in time; cancelled", job,
              qPrintable(device));
    return Outcome::Unsent;
}
