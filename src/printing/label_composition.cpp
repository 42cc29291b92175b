/*
 * Builds the page to draw and the code to expect from one set of inputs, giving up at the first
 * part that cannot be made. Font and barcode size go through the caller's PrinterMemory, so a
 * label can change what the next one starts with.
 */
#include "label_composition.h"

#include "label_outcome.h"
#include "platform/barcode/code128.h"

#include <QFileInfo>

std::optional<ComposedLabel> composeLabel(const Label::Inputs &inputs, const QString &logoPath,
                                          int barcodeSizeIndex, PrinterMemory &printer)
{
    ComposedLabel label;
    label.page.inputs = inputs;
    // Stored before any step that can fail: the replaced font stays even if this label is
    // discarded.
    printer.font = Label::fontName(printer.font);
    label.page.fontFamily = printer.font;

    if (!logoPath.isEmpty() && QFileInfo(logoPath).isFile()) {
        QImage logo;
        if (!logo.load(logoPath)) {
            LabelOutcomes::discard("the logo %1 is not a picture", logoPath);
            return std::nullopt;
        }
        label.logo = logo;
        label.page.logo = logo;
    }

    const std::optional<QString> data = Label::data(inputs);
    if (!data) {
        LabelOutcomes::discard(
            "no current record, or a number beyond six digits (quantity %1, price %2)",
            inputs.quantity, inputs.price);
        return std::nullopt;
    }
    if (const std::optional<Label::BarcodeSize> size = Label::barcodeSize(barcodeSizeIndex))
        printer.size = *size;
    label.page.size = printer.size;
    const std::optional<Code128Symbol> symbol = encodeCode128(*data);
    if (!symbol) {
        LabelOutcomes::discard("Code 128 cannot hold %1", *data);
        return std::nullopt;
    }
    label.page.symbol = *symbol;
    // The same string the symbol was encoded from, so a read-back compares like with like.
    label.code = *data;
    return label;
}
