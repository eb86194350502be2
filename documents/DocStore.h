#pragma once
// The document store without widgets: the two-level class tree
// (cq_doc_doc_class) with a viewer list per class, and the documents
// (cq_doc_doc) whose files are kept whole in the database.
// Every function throws DbError when a statement fails; a write that takes
// more than one statement is one transaction.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace docs {

// A file that could not be read or written; the message is for the user.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// ---- viewer lists ----

// Does a viewer list (comma-separated FUserID values; empty: everybody)
// admit `userId`? Items are compared whole, so "17" does not admit "1".
bool ViewerListAdmits(const QString& permission, const QString& userId);

// May the logged-in user (SysParas) view the class? Administrators view
// every class; a class that no longer exists has no list.
bool MayViewClass(qint32 classId);

// May the logged-in user view the document (through its class)?
bool MayViewDocument(qint64 itemId);

// ---- classes ----

struct DocClass {
    qint32 id = 0;
    qint32 parentId = 0;
    QString name;
    QString permission;
};

std::optional<DocClass> LoadClass(qint32 classId);

// A top class with exactly this name (letter case included), another than `exceptId`.
bool TopClassNameUsed(const QString& name, qint32 exceptId = 0);
// A sub-class of `parentId` with exactly this name, another than `exceptId`.
bool SubClassNameUsed(const QString& name, qint32 parentId, qint32 exceptId = 0);

// New class under `parentId` (0: a top class): the largest FClassID plus one,
// the largest FIndex among its siblings plus one. Returns the new id.
qint32 AddClass(qint32 parentId, const QString& name);
void RenameTopClass(qint32 classId, const QString& name);
// Renames a sub-class and files it under `parentId` (its documents move with it).
void UpdateSubClass(qint32 classId, qint32 parentId, const QString& name);

int SubClassCount(qint32 classId);
int DocumentCount(qint32 classId);
void DeleteClass(qint32 classId);

// ---- viewer lists ----

struct UserEntry {
    QString id;
    QString name;
};

// Every non-administrator user, valid or not, in FUserID order.
QList<UserEntry> NonAdminUsers();
// The users of a viewer list that are non-administrators, in FUserID order.
QList<UserEntry> ListedUsers(const QString& permission);
void SetViewers(qint32 classId, const QStringList& userIds);

// ---- documents ----

struct DocRow {
    qint64 id = 0;
    qint32 parentId = 0;
    QString name;
    QString description;
    QString createMan;
    QString createDate; // short date, a blank, the time
};

// The documents filed directly under `classId` (0: every class), whose name
// contains every blank-separated word of `search` in any letter case (blank:
// no name condition), by FItemID. For a non-administrator a search over every
// class leaves out the documents of classes whose viewer list does not admit
// him.
QList<DocRow> LoadDocList(qint32 classId, const QString& search = QString());

struct DocHeader {
    qint64 id = 0;
    qint32 parentId = 0;
    QString name;
    QString fileName;
    QString description;
};
std::optional<DocHeader> LoadDocument(qint64 itemId);

// The stored file of a document; empty when none was stored.
QByteArray DocumentContent(qint64 itemId);

// A document with this name in any letter case, another than `exceptId`.
bool DocumentNameUsed(const QString& name, qint64 exceptId = 0);

// Reads the whole file; FileError when it is missing or unreadable.
QByteArray ReadWholeFile(const QString& path);

// Stores a new document with its file in one transaction: the row and its
// content together or nothing. FileError when the file cannot be read
// (nothing is written). Returns the new FItemID.
qint64 AddDocument(qint32 parentId, const QString& name, const QString& filePath, const QString& description,
                   const QDateTime& now = QDateTime::currentDateTime());
void UpdateDocument(qint64 itemId, const QString& name, const QString& description);
// Replaces the stored file and its bare name together.
void ReplaceDocumentFile(qint64 itemId, const QString& filePath);
void DeleteDocument(qint64 itemId);

// "yyyy-MM-dd HH:mm:ss" as the list shows a creation time: the short date,
// a blank and the time.
QString CreateDateText(const QDateTime& at);

} // namespace docs
