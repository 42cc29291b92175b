#pragma once

#include "label_journal.h"

#include <QMap>
#include <QVector>
#include <array>

// What a run of labels comes to: the labels printed (copies apart) and their amount, the
// copies printed, and the labels that did not come out.
struct LabelTotals {
    int labels = 0;
    qint64 amountCents = 0;
    int copies = 0;
    int notPrinted = 0;

    void add(const JournalEntry &entry);
    void add(const LabelTotals &other);
};

struct DayTotals {
    LabelTotals all;
    QMap<QString, LabelTotals> bySalesperson; // "" for labels without one
    std::array<int, 24> labelsByHour{};       // printed labels, copies apart

    static DayTotals of(const QVector<JournalEntry> &entries);
    void add(const QVector<JournalEntry> &entries);
    void add(const JournalEntry &entry);
    void add(const DayTotals &other);
    // The salespeople in Turkish alphabetical order.
    QStringList salespeople() const;
};
