#pragma once

#include <QString>
#include <QVector>
#include <optional>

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
