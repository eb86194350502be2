#include "TestDb.h"

#include "DatabaseCreator.h"
#include "Schema.h"

#include <QDir>
#include <QSqlDatabase>
#include <QUrl>
#include <QUuid>

#include <stdexcept>

bool testOnPostgres()
{
    return !qEnvironmentVariableIsEmpty("MERLO_TEST_PG");
}

void pgAdmin(const QString& statement)
{
    const QString name = QStringLiteral("pgadmin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString error;
    if (!openConnection(name, qEnvironmentVariable("MERLO_TEST_PG"), false, &error))
        throw std::runtime_error(error.toStdString());
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        sql::exec(db, statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

TestDb::TestDb(Kind kind)
{
    if (!m_home.isValid())
        throw std::runtime_error("no temporary folder");
    qputenv("MERLO_HOME", m_home.path().toUtf8());

    if (testOnPostgres()) {
        m_pgName = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        pgAdmin(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
        QUrl url(qEnvironmentVariable("MERLO_TEST_PG"));
        url.setPath(QLatin1Char('/') + m_pgName);
        m_address = url.toString();
    } else {
        m_address = m_home.filePath(QStringLiteral("data/merlo.db"));
    }

    if (kind == Kind::Full) {
        QString message;
        if (CreateDatabase(m_address, QString(), &message) != CreateResult::Created)
            throw std::runtime_error(message.toStdString());
    } else {
        const QString name = QStringLiteral("testdb-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString error;
        QDir().mkpath(m_home.filePath(QStringLiteral("data")));
        if (!openConnection(name, m_address, true, &error))
            throw std::runtime_error(error.toStdString());
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (kind == Kind::Bare) {
                for (const QString& s : schema::createStatements(sql::dialectOf(db), false))
                    sql::exec(db, s);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    m_data = std::make_unique<TfrmData>();
    QString error;
    if (!m_data->Open(m_address, &error))
        throw std::runtime_error(error.toStdString());
    frmData = m_data.get();
}

TestDb::~TestDb()
{
    m_data.reset();
    if (!m_pgName.isEmpty()) {
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
        } catch (...) {
            // a cluster that is already gone takes the database with it
        }
    }
}
