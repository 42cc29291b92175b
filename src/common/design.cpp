/*
 * Maps the design's typeface names to free families through Qt's font substitution table and
 * builds the fixed palette. The two functions share no state: the first changes a table that holds
 * for the whole application, the second only returns a value, which has no effect until a caller
 * sets it.
 */
#include "design.h"

#include <QFont>

namespace Design
{

void useFreeFonts()
{
    const std::pair<QString, QString> twins[] = {
        {kTimesNewRoman, QStringLiteral("Liberation Serif")},
        {kArial, QStringLiteral("Liberation Sans")},
        {kArialNarrow, QStringLiteral("Nimbus Sans Narrow")},
        {kAgencyFb, QStringLiteral("Nimbus Sans Narrow")},
        {kCourierNewTur, QStringLiteral("Liberation Mono")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
    };
    for (const auto &[family, twin] : twins)
        QFont::insertSubstitution(family, twin);
}

QPalette palette()
{
    const QColor window(240, 240, 240), text(Qt::black), base(Qt::white);
    // This constructor fills all the colour groups alike, so the greyed text for Disabled has to
    // be set after it.
    QPalette p(Qt::black, window, Qt::white, QColor(160, 160, 160), QColor(200, 200, 200), text,
               Qt::white, base, window);
    p.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    p.setColor(QPalette::Highlight, QColor(0, 120, 215));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0, 0, 255));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    return p;
}

} // namespace Design
