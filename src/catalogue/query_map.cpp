/*
 * Turns a Jet record source text into the SQL pieces that a record set is built from. The text
 * must fit one of two patterns; its table and field names are then looked up in the open database,
 * and its literal becomes a bound parameter instead of SQL text. The condition and the order are
 * also returned separately, because RecordSet::FindFirst joins them with a test of its own.
 */
#include "query_map.h"

#include <QRegularExpression>

namespace
{

const QRegularExpression::PatternOptions kOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;

// Gives the field's name as the file spells it, or an empty string, which is an error for a Where
// or Order By field but only means "no sort key" for the "Sira" lookup.
QString realField(const Database &db, const QString &table, const QString &anyCase)
{
    for (const Database::Column &c : db.columns(table))
        if (c.name.compare(anyCase, Qt::CaseInsensitive) == 0)
            return c.name;
    return {};
}

// The quotes are still part of `text`, so 'True' in quotes stays a text while a bare True becomes
// 1. For example 'a''b' gives a'b and 12 gives a number; any other bare word gives nullopt.
std::optional<QVariant> literal(const QString &text)
{
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return QVariant(0);
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return QVariant(1); // Jet's True is -1; stored Yes/No values are 0 or 1 here
    if (text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')) && text.size() >= 2)
        return QVariant(
            text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")));
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (ok)
        return QVariant(number);
    return std::nullopt;
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

namespace QueryMap
{

std::optional<MappedQuery> recordSource(const Database &db, const QString &jetText, QString *error)
{
    static const QRegularExpression bareTable(QStringLiteral(R"(^\s*(\w+)\s*$)"), kOptions);
    // Captures table, field, literal, order field and direction; an optional part that is absent
    // leaves its capture empty, which the tests below rely on. The pattern is anchored at both
    // ends, so further text after the statement is refused.
    static const QRegularExpression select(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\w+))"
                       R"((?:\s+where\s+(\w+)\s*=\s*('(?:[^']|'')*'|\w+))?)"
                       R"((?:\s+order\s+by\s+(\w+)(?:\s+(asc|desc))?)?\s*;?\s*$)"),
        kOptions);

    QString table, whereField, whereLiteral, orderField, direction;
    if (const auto m = bareTable.match(jetText); m.hasMatch()) {
        table = m.captured(1);
    } else if (const auto m2 = select.match(jetText); m2.hasMatch()) {
        table = m2.captured(1);
        whereField = m2.captured(2);
        whereLiteral = m2.captured(3);
        orderField = m2.captured(4);
        direction = m2.captured(5);
    } else {
        fail(error, QStringLiteral("unsupported record source: %1").arg(jetText));
        return std::nullopt;
    }

    MappedQuery q;
    q.table = db.tableName(table);
    if (q.table.isEmpty()) {
        fail(error, QStringLiteral("no table %1 in %2").arg(table, db.path()));
        return std::nullopt;
    }
    const QString from = QStringLiteral(" FROM ") + Database::quoted(q.table);

    if (!whereField.isEmpty()) {
        const QString field = realField(db, q.table, whereField);
        const std::optional<QVariant> value = literal(whereLiteral);
        if (field.isEmpty() || !value) {
            fail(error, QStringLiteral("no field %1 in %2").arg(whereField, q.table));
            return std::nullopt;
        }
        // The literal's type picks the comparison: a quoted text is folded on both sides, a number
        // or True/False is compared as it is.
        if (value->typeId() == QMetaType::QString)
            q.whereSql = QStringLiteral("tr_fold(%1) = tr_fold(?)").arg(Database::quoted(field));
        else
            q.whereSql = QStringLiteral("%1 = ?").arg(Database::quoted(field));
        q.params << *value;
    }

    q.orderSql = QStringLiteral(" ORDER BY rowid");
    if (!orderField.isEmpty()) {
        const QString field = realField(db, q.table, orderField);
        if (field.isEmpty()) {
            fail(error, QStringLiteral("no field %1 in %2").arg(orderField, q.table));
            return std::nullopt;
        }
        // The direction goes on each sort term, rowid included, so Desc is the exact reverse of
        // Asc even among ties.
        const QString dir = direction.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral(" DESC")
                                : QString();
        // A field with a stored sort key ("<field>Sira") is ordered by it, from an index;
        // any other in the same order by the station's own collation. The text's bytes,
        // then rowid break ties, so every query over the same rows sees the same order.
        const QString key = realField(db, q.table, field + QStringLiteral("Sira"));
        if (!key.isEmpty())
            q.orderSql = QStringLiteral(" ORDER BY %1%3, %2%3, rowid%3")
                             .arg(Database::quoted(key), Database::quoted(field), dir);
        else
            q.orderSql = QStringLiteral(" ORDER BY %1 COLLATE TURKISH%2, rowid%2")
                             .arg(Database::quoted(field), dir);
    }
    const QString where = q.whereSql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + q.whereSql;
    // `whereSql` holds the bare condition; the keyword is added here, or an AND by a search.
    q.fromWhereOrder = from + where + q.orderSql;
    return q;
}

} // namespace QueryMap
