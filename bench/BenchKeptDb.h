// The database a bench runs on: generated afresh, or one kept by an earlier
// run. MERLO_BENCH_KEEP keeps what was generated (a SQLite file written
// there; on PostgreSQL the test database is left in place and its address
// printed); MERLO_BENCH_DB opens a kept SQLite file or PostgreSQL address as
// it is, upgraded as the program upgrades on open, and fills it first when
// its table of record is empty (a fresh copy of the test template).
#pragma once

#include "DatabaseUpgrade.h"
#include "Sql.h"
#include "TestDb.h"
#include "uniData.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace benchkept {

class Database {
public:
    // `table` holds the generated rows: empty means "not filled yet".
    Database(const QString& table, const std::function<void()>& generate)
    {
        QElapsedTimer t;
        t.start();
        const QString reuse = qEnvironmentVariable("MERLO_BENCH_DB");
        if (!reuse.isEmpty() && (reuse.startsWith(QLatin1String("postgresql://")) || QFile::exists(reuse))) {
            qputenv("MERLO_HOME", m_home.path().toUtf8());
            QString error;
            if (!m_kept.Open(reuse, &error))
                qFatal("%s", qPrintable(error));
            frmData = &m_kept;
            // A kept copy gains the indexes and columns added since it was made.
            UpgradeDatabase();
            if (sql::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong() == 0) {
                generate();
                std::printf("generated into %s in %lld ms\n", qPrintable(reuse), t.elapsed());
            }
            std::printf("reusing %s\n", qPrintable(reuse));
            return;
        }
        m_db = std::make_unique<TestDb>();
        generate();
        std::printf("generated in %lld ms on %s\n", t.elapsed(), testOnPostgres() ? "PostgreSQL" : "SQLite");
        const QString keep = qEnvironmentVariable("MERLO_BENCH_KEEP");
        if (!keep.isEmpty() && !testOnPostgres())
            sql::exec(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral("f"), keep}});
        if (!keep.isEmpty() && testOnPostgres())
            std::printf("keeping %s\n", qPrintable(m_db->address()));
    }

    ~Database()
    {
        if (m_db && testOnPostgres() && !qEnvironmentVariableIsEmpty("MERLO_BENCH_KEEP"))
            (void)m_db.release(); // the database stays for MERLO_BENCH_DB
    }

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

private:
    QTemporaryDir m_home;
    TfrmData m_kept;
    std::unique_ptr<TestDb> m_db;
};

} // namespace benchkept
