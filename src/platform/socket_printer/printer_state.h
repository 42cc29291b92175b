#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// What a label or receipt printer says of itself when asked on its own connection (a
// network printer's port 9100), in its own language's status question. The print
// system's socket backend keeps such answers to itself, so the station asks the printer
// before it sends the label. The questions and answers belong to the languages.
namespace PrinterState
{

// Read by each language's manual: every state its answer names. HeadOpen is the head or
// the cover; Overheated the head's temperature out of its range; Error any other fault
// the printer names without saying which.
enum class Fault { None, PaperOut, HeadOpen, Paused, Jammed, RibbonOut, Overheated, Error };

// Reads the answer received so far in the printer's language; nothing while it is not
// whole yet.
using AnswerReader = std::function<std::optional<Fault>(const QByteArray &received)>;

// Sends `question` to the printer at host:port and reads its answer; nothing when it does
// not answer whole within `timeoutMs` (a printer that keeps quiet gets its label as it
// would without asking).
std::optional<Fault> ask(const QByteArray &question, const AnswerReader &answer,
                         const QString &host, int port, int timeoutMs);

// The host and port of a socket device URI ("socket://host[:port]"); nothing for any
// other device (USB, a print server's queue).
std::optional<std::pair<QString, int>> socketAddress(const QString &deviceUri);

} // namespace PrinterState
