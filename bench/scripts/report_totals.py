#!/usr/bin/python3
"""The owner's totals over a chain's folder, as a short script with Python's csv module
would make them: the partner of the station's own report in bench_journal. Prints the
labels and the amount in kuruş of the days asked for.

    report_totals.py <root> <first day> <last day>"""
import csv
import os
import sys

root, first, last = sys.argv[1], sys.argv[2], sys.argv[3]
labels = amount = 0
people = {}
for counter in sorted(os.listdir(root)):
    folder = os.path.join(root, counter)
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".csv") or not first <= name[:10] <= last:
            continue
        with open(os.path.join(folder, name), encoding="utf-8-sig", newline="") as f:
            rows = csv.reader(f, delimiter=";")
            next(rows)
            for row in rows:
                if row[15] == "Basıldı" and not row[17]:
                    whole, _, cents = row[9].partition(",")
                    kurus = int(whole) * 100 + int(cents or 0)
                    labels += 1
                    amount += kurus
                    people[row[3]] = people.get(row[3], 0) + kurus
print(labels, amount, len(people))
