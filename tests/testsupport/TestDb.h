#pragma once
// Throw-away databases for tests. With MERLO_TEST_PG set (the address of a
// PostgreSQL maintenance database) every TestDb is a new PostgreSQL database;
// otherwise a new SQLite file in a temporary folder. MERLO_HOME points into a
// temporary folder too, so no test touches a user's files.
//
// A Full database is a copy of one the creator made for this build: a file
// copy on SQLite, CREATE DATABASE … TEMPLATE on PostgreSQL. The creator runs
// once per build and engine instead of once per test (see TestDb.cpp).

#include "uniData.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

bool testOnPostgres();

class TestDb {
public:
    enum class Kind { Full, Created, Bare, Empty };

    // Full: what the creator writes, copied from the build's template.
    // Created: the same, written by the creator for this database alone (for
    // the tests of the creator itself). Bare: the schema of an older file,
    // without the added columns, views and starting rows. Empty: nothing.
    explicit TestDb(Kind kind = Kind::Full);
    ~TestDb();

    QString address() const { return m_address; }

    // The data module of this test process, opened on this database.
    TfrmData& data() { return *m_data; }
    QSqlDatabase db() const { return m_data->connection(); }

private:
    QTemporaryDir m_home;
    QString m_address;
    QString m_pgName;
    std::unique_ptr<TfrmData> m_data;
};

// Runs a statement on the maintenance database (PostgreSQL only).
void pgAdmin(const QString& statement);

namespace testdb {
// Where the template of Full databases lies: a SQLite file, or on PostgreSQL
// the name of a template database. Made on the process's first use, under
// the key of that moment; every later Full database of the process is a copy
// of it. A test that adds a kind (or a module or a layout) through a seam
// asks for it first when its databases are to be made before that kind.
QString templateLocation();
// The files holding the creator's code.
QString buildKey();
// The lists the creator writes from, as they stand now (a test's seams add
// to them): a template made after a seam is another template, never the one
// the other tests copy.
QString shapeKey();
// What a template is keyed by: buildKey() and shapeKey().
QString templateKey();
} // namespace testdb
