#pragma once

// The same-run partner of the catalogue figures: every row of every user table of a Jet
// file read with libmdb alone, nothing kept.
#include <glib.h>
#include <mdbtools.h>

#include <QFile>
#include <benchmark/benchmark.h>

#include <vector>

inline void bareLibmdbScan(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    MdbHandle *mdb = mdb_open(path.constData(), MDB_NOFLAGS);
    if (!mdb)
        return;
    mdb_read_catalog(mdb, MDB_TABLE);
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        MdbTableDef *table = mdb_read_table(entry);
        mdb_read_columns(table);
        std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(MDB_BIND_SIZE));
        for (unsigned c = 0; c < table->num_cols; ++c)
            mdb_bind_column(table, static_cast<int>(c + 1), buffers[c].data(), nullptr);
        mdb_rewind_table(table);
        while (mdb_fetch_row(table))
            benchmark::DoNotOptimize(buffers[0][0]);
        mdb_free_tabledef(table);
    }
    mdb_close(mdb);
}
