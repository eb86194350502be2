/*
 * Fills the database and the disk for the document tests. Users and classes come first, then
 * logIn() copies a user's row into the global SysParas, and documents are filed under a class ID.
 * The add helpers write the rows with plain SQL, so a test can build states without going through
 * the code it checks.
 */
#pragma once
// Classes, users and files for the tests of the document store.

#include "Password.h"
#include "Sql.h"
#include "SysParas.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

namespace dockit {

inline qint64 addUser(const QString& name, bool admin = false, bool valid = true)
{
    sql::exec(QStringLiteral("INSERT INTO cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription) "
                             "VALUES ('', :n, :p, :v, :a, '')"),
              {{QStringLiteral("n"), name},
               {QStringLiteral("p"), MakeStoredPassword(QString())},
               {QStringLiteral("v"), valid ? 1 : 0},
               {QStringLiteral("a"), admin ? 1 : 0}});
    // The new ID is read back by name, so a test must give its users different names.
    return sql::scalar(QStringLiteral("SELECT FUserID FROM cq_user WHERE FUserName = :n"),
                       {{QStringLiteral("n"), name}})
        .toLongLong();
}

// Call it after addUser(): the ID and the admin flag come from the stored row. SysParas keeps the
// login until the next call.
inline void logIn(const QString& name)
{
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FUserID, FIfAdmin FROM cq_user WHERE FUserName = :n"),
                            {{QStringLiteral("n"), name}});
    q.next();
    SysParas.UserName = name;
    SysParas.UserID = q.value(0).toString();
    SysParas.IfAdmin = q.value(1).toString();
}

// A class row as the class dialogs write it.
inline void addClass(qint32 id, qint32 parent, const QString& name, qint32 index, const QString& permission = QString())
{
    sql::exec(QStringLiteral("INSERT INTO cq_doc_doc_class (FClassID, FParentID, FName, FIndex, FPermission) "
                             "VALUES (:id, :p, :n, :i, :perm)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("p"), parent},
               {QStringLiteral("n"), name},
               {QStringLiteral("i"), index},
               {QStringLiteral("perm"), permission}});
}

// A document row with its content (stored file name as given, even a path).
inline qint64 addDoc(qint32 parent, const QString& name, const QString& fileName, const QByteArray& content)
{
    // A null QByteArray goes in as a typed SQL NULL, which stands for a document without a file;
    // an empty but non-null array is stored as zero bytes.
    sql::exec(
        QStringLiteral("INSERT INTO cq_doc_doc (FParentID, FName, FFileName, FContent, FCreateMan, FDescription) "
                       "VALUES (:p, :n, :f, :c, '系统管理员', '')"),
        {{QStringLiteral("p"), parent},
         {QStringLiteral("n"), name},
         {QStringLiteral("f"), fileName},
         {QStringLiteral("c"), content.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(content)}});
    // As with users, the lookup goes by name, so document names must differ within a test.
    return sql::scalar(QStringLiteral("SELECT FItemID FROM cq_doc_doc WHERE FName = :n"), {{QStringLiteral("n"), name}})
        .toLongLong();
}

inline int count(const QString& statement, const Binds& b = {})
{
    return sql::scalar(statement, b).toInt();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    // A file that can't be opened gives an empty array, the same as an empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A one-page PDF with a black box on it; `padTo` pads the file with random
// bytes after its end (readers ignore them) up to that size.
inline QByteArray makePdf(qint64 padTo = 0)
{
    QByteArray bytes;
    {
        // The inner block destroys the painter, writer and buffer before the code below measures
        // and extends bytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        QPainter p(&writer);
        p.fillRect(QRect(50, 50, 300, 300), Qt::black);
        p.end();
    }
    if (padTo > bytes.size()) {
        QByteArray pad(padTo - bytes.size(), Qt::Uninitialized);
        auto* gen = QRandomGenerator::global();
        for (qsizetype i = 0; i + 4 <= pad.size(); i += 4) {
            const quint32 v = gen->generate();
            memcpy(pad.data() + i, &v, 4);
        }
        // Set after the random fill, which would overwrite them: the line break and % make the
        // padding begin as a PDF comment.
        pad[0] = '\n';
        pad[1] = '%';
        bytes += pad;
    }
    return bytes;
}

} // namespace dockit
