/*
 * Each start() runs one worker thread that fills a shared result, and the thread's finished signal
 * brings it back to the owner's thread. The first rows take the same event queue, so they arrive
 * before their own whole list.
 */
#include "item_list_reader.h"

#include <QThread>

#include <memory>

ItemListReader::ItemListReader(Take firstRows, Take wholeList, QObject *parent)
    : QObject(parent), m_firstRows(std::move(firstRows)), m_wholeList(std::move(wholeList))
{
}

ItemListReader::~ItemListReader()
{
    // The workers call back into this object, so it must outlast them.
    for (QThread *reader : std::as_const(m_running)) {
        reader->wait();
        delete reader;
    }
}

void ItemListReader::start(const QString &path, int read)
{
    auto items = std::make_shared<SaleLine::ListedItems>();
    items->ok = true;
    QThread *reader = QThread::create([this, items, path, read] {
        if (path.isEmpty())
            return;
        auto first = std::make_shared<SaleLine::ListedItems>(SaleLine::readItems(path, kFirstRows));
        // With 40 rows the second read is skipped; exactly 100 may be a cut-off list, so it is
        // read again.
        if (first->ok && first->items.count() < kFirstRows) {
            *items = std::move(*first); // a small catalogue: that was all of it
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, first, read] {
                if (reading())
                    m_firstRows(std::move(*first), read);
            },
            Qt::QueuedConnection);
        *items = SaleLine::readItems(path);
    });
    m_newest = reader;
    m_running << reader;
    connect(reader, &QThread::finished, this, [this, reader, items, read] {
        m_running.removeOne(reader);
        reader->deleteLater();
        // An older read ending leaves reading() true.
        if (m_newest == reader)
            m_newest = nullptr;
        m_wholeList(std::move(*items), read);
    });
    reader->start();
}
