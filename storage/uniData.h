#pragma once
// The data module: the program's one database connection and the state that
// lives for the whole run.

#include "Sql.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

class TfrmData : public QObject {
    Q_OBJECT
public:
    explicit TfrmData(QObject* parent = nullptr);
    ~TfrmData() override;

    // Opens the database that `connectionString` names: a SQLite file path,
    // or a "postgresql://user@host:port/database" address whose password
    // comes from libpq's password file. A missing SQLite file is not created.
    // A SQLite file is looked at before anything writes to it: its journal,
    // its log (copied aside) and a quick check for damage
    // (dbfault::QuickCheck); a damaged one is kept open for reading only and
    // nothing is written into it, and where the check could not reach the
    // end before the login, every write waits for the rest of it
    // (dbfault::awaitCheck). `error` is our sentence; `details` the engine's
    // own text, if any.
    bool Open(const QString& connectionString, QString* error = nullptr, QString* details = nullptr);
    void Close();
    bool isOpen() const;

    QSqlDatabase connection() const;
    Dialect dialect() const;

    // The last Open found the SQLite file readable by other users of the
    // machine and made it the owner's alone (the login says so once).
    bool madePrivate() const { return m_madePrivate; }

    // SQLite's account of the damage the quick check found at Open(); empty
    // when it found none.
    QString damage() const { return m_damage; }

    // What the last Open did with the log beside a SQLite file that the
    // clerk is to hear of at the login: the last save before an
    // interruption may be missing (its copy kept), or a log of another
    // file was moved aside. Empty when there was nothing to tell.
    QString logNotice() const { return m_logNotice; }

    // The last Open refused a SQLite file it cannot open at all: missing,
    // empty, not readable as a database, or damaged past reading. A backup
    // may take its place (the login offers 数据恢复); nothing else may.
    bool restorable() const { return m_restorable; }

private:
    friend class OpenStages; // the open's stages (uniData.cpp)
    QString m_name;
    bool m_madePrivate = false;
    bool m_restorable = false;
    QString m_damage;
    QString m_logNotice;
};

// Opens a connection under `name`. With createFile a missing SQLite file is
// created (only the database creator asks for that). The password of a
// PostgreSQL address is refused: it belongs in libpq's password file.
// `error` is our sentence; `details` the driver's own text when it said one.
bool openConnection(const QString& name, const QString& connectionString, bool createFile, QString* error,
                    QString* details = nullptr);
bool isPostgresAddress(const QString& connectionString);

extern TfrmData* frmData;
extern QString DatabasePath;     // the SQLite file, or the PostgreSQL address
extern QString DataFolder;       // folder of the database file, with a trailing "/"
extern QString ConnectionString; // what Open() was given; never holds a password
extern bool LoginOK;

// The record kept on a combo-box or list item whose visible text is not its key.
struct TCombos {
    QString STR1, STR2, STR3;
    qint32 INT1 = 0, INT2 = 0, INT3 = 0;
    double DBL1 = 0, DBL2 = 0, DBL3 = 0;
};
Q_DECLARE_METATYPE(TCombos)
