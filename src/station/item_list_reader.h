#pragma once

#include "sale/sale_line.h"

#include <QList>
#include <QObject>
#include <functional>

class QThread;

// Reads the catalogue's item list beside the window, which shows at once: a large list's
// first rows first, so that a sale can start from them, then the whole list. Each read
// carries the number its caller gave it; what a read brings is handed over on the
// owner's thread, numbered, and the caller drops what an older read brings. Reads still
// running at the end are waited for.
class ItemListReader : public QObject
{
    Q_OBJECT
  public:
    // A screenful and more: what the list shows, and a sale can start from, while the
    // rest of a large catalogue is read.
    static constexpr int kFirstRows = 100;

    using Take = std::function<void(SaleLine::ListedItems items, int read)>;

    // `firstRows` gets a large list's first rows while the newest read still runs;
    // `wholeList` gets every read's whole list once it has ended.
    ItemListReader(Take firstRows, Take wholeList, QObject *parent = nullptr);
    ~ItemListReader() override;

    // Reads the list of the stock file at `path` ("": none, an empty list).
    void start(const QString &path, int read);
    // The newest read has not handed its whole list over yet.
    bool reading() const { return m_newest != nullptr; }

  private:
    Take m_firstRows;
    Take m_wholeList;
    QThread *m_newest = nullptr; // the read whose list the caller waits for
    QList<QThread *> m_running;  // every read still running, older ones included
};
