#pragma once

#include "platform/socket_printer/printer_state.h"
#include "printing/label_dots.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A language the station writes itself, for a raw queue whose printer Debian has no driver
// for. One folder a language holds all of it: its name, the command sets a printer's
// device ID names it by, the label's bytes, and the question a network printer answers
// with how it stands. The station knows the languages only through this class and the
// list in language_list.cpp.
class LabelLanguage
{
  public:
    virtual ~LabelLanguage() = default;

    // As the settings store keeps it and the operator sees it ("TSPL", "ESC/POS").
    virtual QString name() const = 0;
    // Whether an IEEE 1284 device ID's command set ("TSPL2", "ESC/POS"; trimmed, in
    // capitals) is this language.
    virtual bool isCommandSet(const QString &set) const = 0;
    // The label's bytes: its bits as they are, or fewer.
    virtual QByteArray write(const LabelDots &dots) const = 0;
    // A receipt printer: the label runs on a roll as wide as the head and as long as the
    // label, whatever paper the queue names.
    virtual bool printsOnReceiptRoll() const { return false; }

    // The status question; empty for a language without one (its printer is not asked).
    virtual QByteArray statusQuestion() const { return {}; }
    // The answer read so far, by the language's manual; nothing while it is not whole.
    virtual std::optional<PrinterState::Fault> statusAnswer(const QByteArray &bytes) const
    {
        Q_UNUSED(bytes);
        return PrinterState::Fault::None;
    }
};

namespace LabelLanguages
{
// Every language the station writes, in the order the operator is offered them.
const QList<const LabelLanguage *> &all();
// The one of that name (letter case ignored); null when there is none.
const LabelLanguage *named(const QString &name);
} // namespace LabelLanguages
