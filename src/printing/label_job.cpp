#include "label_job.h"

#include "common/logging.h"
#include "common/twips.h"
#include "label_painter.h"
#include "platform/code128.h"
#include "platform/cups_queue.h"
#include "platform/printer_system.h"
#include "settings/settings_store.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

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
// The job sets no paper of its own: the label comes out on the paper and orientation the
// destination has (the user's default over the queue's). Qt would start it on A4.
void useDestinationPaper(QPrinter &printer, const QString &device,
                         const std::optional<PaperSize> &paper)
{
    if (!paper) {
        qCInfo(lcPrinting, "The queue %s names no paper; Qt's default is used", qPrintable(device));
    } else {
        printer.setPageSize(
            QPageSize(paper->millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        printer.setPageOrientation(paper->landscape ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
    }
    // A label is printable to its edges, as the station's own named sizes are.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

LabelJob::LabelJob(SettingsStore &settings, PrinterSystem &printers)
    : m_settings(settings), m_printers(printers), m_size(*Label::barcodeSize(0))
{
}

LabelJob::Outcome LabelJob::print(const Label::Inputs &inputs, int currentSlot,
                                  int barcodeSizeIndex)
{
    if (m_busy)
        return Outcome::Busy; // never two jobs in one document
    const QString device = m_settings.ReadSetting(
        QString::fromUtf8(SettingKeys::kMainSection),
        SettingKeys::slotKey(SettingKeys::kSlotPrinter, currentSlot), QString());
    if (!SelectPrinterByName(m_printers, device)) {
        qCInfo(lcPrinting, "No label: slot %d has no installed printer (\"%s\")", currentSlot,
               qPrintable(device));
        return Outcome::NoPrinter;
    }
    CupsQueue::PurgePrintQueue(m_printers.currentDevice());
    m_busy = true;
    const Outcome outcome = compose(m_printers.currentDevice(), inputs, barcodeSizeIndex);
    m_busy = false;
    return outcome;
}

LabelJob::Outcome LabelJob::compose(const QString &device, const Label::Inputs &inputs,
                                    int barcodeSizeIndex)
{
    LabelPage page;
    page.inputs = inputs;
    m_printerFont = Label::fontName(m_printerFont);
    page.fontFamily = m_printerFont;

    const QString logoPath = m_settings.ReadSetting(SettingKeys::Logo);
    if (!logoPath.isEmpty() && QFileInfo(logoPath).isFile()) {
        QImage logo;
        if (!logo.load(logoPath))
            return discard("the logo %1 is not a picture", logoPath);
        m_logo = logo;
        page.logo = logo;
    }

    const std::optional<QString> data = Label::data(inputs);
    if (!data)
        return discard("no current record, or a number beyond six digits (quantity %1, price %2)",
                       inputs.quantity, inputs.price);
    if (const std::optional<Label::BarcodeSize> size = Label::barcodeSize(barcodeSizeIndex))
        m_size = *size;
    page.size = m_size;
    const std::optional<Code128Symbol> symbol = encodeCode128(*data);
    if (!symbol)
        return discard("Code 128 cannot hold %1", *data);
    page.symbol = *symbol;

    // Nothing is composed for a queue the scheduler does not know (or when it is down).
    if (QPrinterInfo::printerInfo(device).isNull())
        return discard("the print system does not know the queue %1", device);
    // The page is made as a PDF document and handed to the scheduler with the
    // destination's own options, as the print command would: Qt's own submission sends
    // any size that is not the queue's named one as a bare "Custom", which the queue
    // turns into A4.
    QTemporaryDir spool;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(spool.filePath(QStringLiteral("etiket.pdf")));
    const int dpi = CupsQueue::resolution(device);
    printer.setResolution(dpi > 0 ? dpi : kLabelPrinterDpi);
    useDestinationPaper(printer, device, m_printers.defaultPaper(device));
    printer.setDocName(QStringLiteral("Etiket"));

    QPainter painter;
    if (!spool.isValid() || !painter.begin(&printer))
        return discard("the page for %1 could not be started", device);
    const double twipsPerDot = Twips::kPerInch / printer.resolution();
    const QRectF paintRect = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF fullRect = printer.pageLayout().fullRectPixels(printer.resolution());
    drawLabel(painter, page, paintRect.width() * twipsPerDot, fullRect.width() * twipsPerDot);
    if (!painter.end())
        return discard("the page for %1 could not be finished", device);
    QString error;
    if (!CupsQueue::printFile(device, printer.outputFileName(), printer.docName(), &error))
        return discard("the queue %1 did not take the label: %2", device, error);
    return Outcome::Printed;
}
