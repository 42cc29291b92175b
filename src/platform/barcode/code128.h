#pragma once

#include <QString>
#include <QVector>
#include <optional>

class QPainter;
class QRect;

// A Code 128 symbol as bars on a grid of modules (narrowest bar widths), to be drawn at
// any size with whole device pixels per module.
struct Code128Symbol {
    struct Bar {
        int start; // in modules from the left edge of the symbol
        int width; // in modules
    };
    int modules = 0; // the symbol's width, quiet zones not included
    QVector<Bar> bars;
};

// Encodes `data` (Latin-1 only, as Code 128 has no other letters). Nothing for empty data
// or data the symbology cannot hold (a Turkish letter, say).
std::optional<Code128Symbol> encodeCode128(const QString &data);

// The light margin each side of the bars that a scanner needs, in modules.
inline constexpr int kCode128QuietModules = 10;

// The most whole device units per module with which the symbol and its quiet zones fit
// `width` units; at least 1.
int code128UnitsPerModule(const Code128Symbol &symbol, int width);

// Draws the bars in black, `perModule` whole device units to a module, so that every bar
// keeps its exact proportion, the symbol with its quiet zones centred across `box`.
void drawCode128(QPainter &painter, const Code128Symbol &symbol, const QRect &box, int perModule);
