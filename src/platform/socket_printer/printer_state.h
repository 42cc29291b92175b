#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What a label or receipt printer says of itself when asked on its own connection (a
// network printer's port 9100): TSPL's <ESC>!?, ESC/POS's real-time status (DLE EOT),
// ZPL's ~HS. The print system's socket backend keeps such answers to itself, so the
// station asks the printer before it sends the label.
namespace PrinterState
{

// Read by each language's manual: every state its answer names. HeadOpen is the head or
// the cover; Overheated the head's temperature out of its range; Error any other fault
// the printer names without saying which.
enum class Fault { None, PaperOut, HeadOpen, Paused, Jammed, RibbonOut, Overheated, Error };

// The question in each language; empty for a language without one.
enum class Language { Tspl, EscPos, Zpl };
QByteArray question(Language language);
// The answer read so far; nothing while it is not whole yet.
std::optional<Fault> answer(Language language, const QByteArray &bytes);

// Asks the printer at host:port; nothing when it does not answer whole within
// `timeoutMs` (a printer that keeps quiet gets its label as it would without asking).
std::optional<Fault> ask(Language language, const QString &host, int port, int timeoutMs);

// The host and port of a socket device URI ("socket://host[:port]"); nothing for any
// other device (USB, a print server's queue).
std::optional<std::pair<QString, int>> socketAddress(const QString &deviceUri);

} // namespace PrinterState
