/*
 * Keeps documents and their classes in cq_doc_doc and cq_doc_doc_class. A class with FParentID 0
 * is a top class, any other names its parent, and a document names its class the same way.
 * FPermission of a class lists the user ids that may view it, separated by commas; administrators
 * pass without it. Apart from LoadDocList over all classes, the functions that load or change rows
 * leave the question of rights to the caller, who has MayViewClass and MayViewDocument for it.
 */
#include "DocStore.h"

#include "FuncLibCommon.h"
#include "Lookups.h"
#include "ShortDate.h"
#include "Sql.h"
#include "SysParas.h"
#include "WordSearch.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

namespace docs {

namespace {

const QString kClasses = QStringLiteral("cq_doc_doc_class");

bool isAdmin()
{
    return SysParas.IfAdmin.trimmed() == QLatin1String("1");
}

Binds idBind(qint64 id)
{
    return {{QStringLiteral("id"), id}};
}

} // namespace

// A blank list admits everyone. Otherwise whole ids are compared, so "3,12" admits 3 and 12 but
// not 1.
bool ViewerListAdmits(const QString& permission, const QString& userId)
{
    if (permission.trimmed().isEmpty())
        return true;
    const QString me = userId.trimmed();
    for (const QString& part : SplitComma(permission)) {
        // A blank user id must not match the empty part of a list such as "3,,4".
        if (part.trimmed() == me && !me.isEmpty())
            return true;
    }
    return false;
}

bool MayViewClass(qint32 classId)
{
    if (isAdmin())
        return true;
    const QString permission = sql::scalar(
                                   QStringLiteral("SELECT FPermission FROM cq_doc_doc_class WHERE FClassID = :id"),
                                   idBind(classId))
                                   .toString();
    return ViewerListAdmits(permission, SysParas.UserID);
}

bool MayViewDocument(qint64 itemId)
{
    if (isAdmin())
        return true;
    const QVariant parent = sql::scalar(QStringLiteral("SELECT FParentID FROM cq_doc_doc WHERE FItemID = :id"),
                                        idBind(itemId));
    // A document that is not found has no parent value and is refused. An administrator has
    // already been let through above, whether the document exists or not.
    return parent.isValid() && MayViewClass(parent.toInt());
}

std::optional<DocClass> LoadClass(qint32 classId)
{
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FClassID, FParentID, FName, FPermission FROM cq_doc_doc_class WHERE FClassID = :id"),
        idBind(classId));
    if (!q.next())
        return std::nullopt;
    return DocClass{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
}

// Tells whether another top class has exactly this name. exceptId leaves out the class being
// renamed, which would otherwise clash with itself.
bool TopClassNameUsed(const QString& name, qint32 exceptId)
{
    return sql::scalar(QStringLiteral("SELECT 1 FROM cq_doc_doc_class WHERE FParentID = 0 AND FName = :n "
                                      "AND FClassID <> :id LIMIT 1"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("id"), exceptId}})
        .isValid();
}

// Names need to differ only within one parent, so two top classes may each have a subclass of the
// same name. For parent 0 the answer is always false; those names belong to TopClassNameUsed.
bool SubClassNameUsed(const QString& name, qint32 parentId, qint32 exceptId)
{
    return sql::scalar(QStringLiteral("SELECT 1 FROM cq_doc_doc_class WHERE FParentID = :p AND FParentID <> 0 "
                                      "AND FName = :n AND FClassID <> :id LIMIT 1"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("p"), parentId}, {QStringLiteral("id"), exceptId}})
        .isValid();
}

qint32 AddClass(qint32 parentId, const QString& name)
{
    // The key, the position and the insert share one transaction, so an id is not used up by a
    // class that was never stored.
    Transaction t;
    const qint32 id = qint32(t.nextKey(kClasses, QStringLiteral("FClassID")));
    // The new class goes last among its siblings: after a highest FIndex of 4 it gets 5, and as
    // the first child it gets 0 + 1 = 1.
    const qint32 index =
        sql::scalar(QStringLiteral("SELECT COALESCE(MAX(FIndex), 0) + 1 FROM cq_doc_doc_class WHERE FParentID = :p"),
                    {{QStringLiteral("p"), parentId}})
            .toInt();
    // The empty FPermission leaves a new class open to everyone until SetViewers names somebody.
    sql::exec(QStringLiteral("INSERT INTO cq_doc_doc_class (FClassID, FParentID, FName, FIndex, FPermission) "
                             "VALUES (:id, :p, :n, :i, '')"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("p"), parentId},
               {QStringLiteral("n"), funclib::text(name)},
               {QStringLiteral("i"), index}});
    t.commit();
    return id;
}

void RenameTopClass(qint32 classId, const QString& name)
{
    sql::exec(QStringLiteral("UPDATE cq_doc_doc_class SET FName = :n WHERE FClassID = :id"),
              {{QStringLiteral("n"), funclib::text(name)}, {QStringLiteral("id"), classId}});
}

// Can move the class to another parent as well as rename it. FIndex and FPermission stay as they
// were, so a moved class keeps its old position number and its viewers.
void UpdateSubClass(qint32 classId, qint32 parentId, const QString& name)
{
    sql::exec(
        QStringLiteral("UPDATE cq_doc_doc_class SET FName = :n, FParentID = :p WHERE FClassID = :id"),
        {{QStringLiteral("n"), funclib::text(name)}, {QStringLiteral("p"), parentId}, {QStringLiteral("id"), classId}});
}

// Counts direct children only.
int SubClassCount(qint32 classId)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(FClassID) FROM cq_doc_doc_class WHERE FParentID = :id"),
                       idBind(classId))
        .toInt();
}

int DocumentCount(qint32 classId)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(FItemID) FROM cq_doc_doc WHERE FParentID = :id"), idBind(classId))
        .toInt();
}

// Removes the class row alone. Subclasses and documents below it would keep pointing to the
// missing id, so SubClassCount and DocumentCount should both be 0 before the call.
void DeleteClass(qint32 classId)
{
    sql::exec(QStringLiteral("DELETE FROM cq_doc_doc_class WHERE FClassID = :id"), idBind(classId));
}

// Administrators are left out because they may view every class without being listed.
QList<UserEntry> NonAdminUsers()
{
    QList<UserEntry> out;
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FUserID, FUserName FROM cq_user WHERE FIfAdmin = 0 ORDER BY FUserID"));
    while (q.next())
        out << UserEntry{q.value(0).toString(), q.value(1).toString()};
    return out;
}

QList<UserEntry> ListedUsers(const QString& permission)
{
    QList<UserEntry> out;
    // Needed because ViewerListAdmits takes a blank list as "everyone": without this return, all
    // users would appear as if each had been listed.
    if (permission.trimmed().isEmpty())
        return out;
    // Ids that belong to no non-administrator are left out (and so dropped at the next save).
    for (const UserEntry& u : NonAdminUsers()) {
        if (ViewerListAdmits(permission, u.id))
            out << u;
    }
    return out;
}

// Replaces the whole list: the ids 3 and 12 are joined to "3,12". An empty list lifts the
// restriction and opens the class to everyone.
void SetViewers(qint32 classId, const QStringList& userIds)
{
    sql::exec(QStringLiteral("UPDATE cq_doc_doc_class SET FPermission = :p WHERE FClassID = :id"),
              {{QStringLiteral("p"), funclib::text(userIds.join(QLatin1Char(',')))}, {QStringLiteral("id"), classId}});
}

QString CreateDateText(const QDateTime& at)
{
    if (!at.isValid())
        return QString();
    // The date follows FormatShortDate, while the time has a fixed form: five past nine reads
    // 09:05:00.
    return FormatShortDate(at) + QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm:ss"));
}

// Lists one class, or every class when classId is 0, narrowed by the words of the search. A single
// class is listed without a check of its viewers, so the caller asks MayViewClass beforehand.
QList<DocRow> LoadDocList(qint32 classId, const QString& search)
{
    // The condition that is always true lets each part below start with AND, whichever of them
    // apply.
    QString where = QStringLiteral(" WHERE 1 = 1 ");
    Binds binds;
    if (classId != 0) {
        where += QStringLiteral(" AND FParentID = :cls ");
        binds.insert(QStringLiteral("cls"), classId);
    }
    const sql::WordSearch words = sql::BuildWordSearch(search, {QStringLiteral("FName")});
    if (!words.isEmpty()) {
        where += QStringLiteral(" AND ") + words.condition;
        // The words are bound as w0, w1 and so on, which cannot collide with cls.
        for (auto it = words.binds.cbegin(); it != words.binds.cend(); ++it)
            binds.insert(it.key(), it.value());
    }
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FItemID, FParentID, FName, FCreateDate, FCreateMan, FDescription "
                                           "FROM cq_doc_doc")
                                + where + QStringLiteral(" ORDER BY FItemID"),
                            binds);
    // A search over every class shows a non-administrator only what his viewer lists allow.
    const bool filter = classId == 0 && !isAdmin();
    // Worked out once for all classes, so that the loop below needs no query for each document.
    QHash<qint32, bool> admits;
    if (filter) {
        QSqlQuery c = sql::exec(QStringLiteral("SELECT FClassID, FPermission FROM cq_doc_doc_class"));
        while (c.next())
            admits.insert(c.value(0).toInt(), ViewerListAdmits(c.value(1).toString(), SysParas.UserID));
    }
    QList<DocRow> out;
    while (q.next()) {
        DocRow r;
        r.id = q.value(0).toLongLong();
        r.parentId = q.value(1).toInt();
        // A document whose class has no row is shown, as the default of true says.
        if (filter && !admits.value(r.parentId, true))
            continue;
        r.name = q.value(2).toString();
        const QVariant made = q.value(3);
        // Both a NULL date and a text that toDateTime cannot read end up as an empty string.
        r.createDate = made.isNull() ? QString() : CreateDateText(sql::toDateTime(made));
        r.createMan = q.value(4).toString();
        r.description = q.value(5).toString();
        out << r;
    }
    return out;
}

// Reads everything but the content, so showing a document's details does not load its file;
// DocumentContent fetches that separately.
std::optional<DocHeader> LoadDocument(qint64 itemId)
{
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FItemID, FParentID, FName, FFileName, FDescription FROM cq_doc_doc WHERE FItemID = :id"),
        idBind(itemId));
    if (!q.next())
        return std::nullopt;
    return DocHeader{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()};
}

// An empty result can mean an empty file or an unknown id; LoadDocument tells the two apart.
QByteArray DocumentContent(qint64 itemId)
{
    return sql::scalar(QStringLiteral("SELECT FContent FROM cq_doc_doc WHERE FItemID = :id"), idBind(itemId))
        .toByteArray();
}

// Letter case is ignored here, unlike in the class name checks: "Plan" is taken when "PLAN"
// exists. The name must be unique over all classes, not just within one.
bool DocumentNameUsed(const QString& name, qint64 exceptId)
{
    return sql::scalar(QStringLiteral("SELECT 1 FROM cq_doc_doc WHERE ")
                           + sql::ciEq(QStringLiteral("FName"), QStringLiteral("n"))
                           + QStringLiteral(" AND FItemID <> :id LIMIT 1"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("id"), exceptId}})
        .isValid();
}

QByteArray ReadWholeFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists() || info.isDir())
        throw FileError(QStringLiteral("文件不存在，请重新选择！"));
    // A pipe or a device has no content to keep (and reading one may never end).
    if (!info.isFile())
        throw FileError(
            QStringLiteral("【%1】不是普通文件（是管道或设备等），不能作为文档保存，请重新选择！").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("读取文件【%1】失败：%2").arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    // readAll returns what it has got even after an error, so the error state is checked too. The
    // size comparison also turns away a file whose length changed while it was read.
    if (f.error() != QFileDevice::NoError || bytes.size() != f.size())
        throw FileError(QStringLiteral("读取文件【%1】失败：%2").arg(path, f.errorString()));
    return bytes;
}

qint64 AddDocument(qint32 parentId, const QString& name, const QString& filePath, const QString& description,
                   const QDateTime& now)
{
    // Read before the transaction begins: an unusable file throws with nothing locked, and the
    // table is not held during a slow read.
    const QByteArray content = ReadWholeFile(filePath);
    Transaction t;
    t.lock(QStringLiteral("cq_doc_doc"));
    // Cut to whole seconds: 14:03:07.912 is stored as 14:03:07.
    const QDateTime made = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // FItemID is not given, so the id has to be read back afterwards. Of the path only the bare
    // file name is stored.
    sql::exec(
        QStringLiteral(
            "INSERT INTO cq_doc_doc (FParentID, FName, FFileName, FContent, FCreateMan, FCreateDate, FDescription) "
            "VALUES (:p, :n, :f, :c, :man, :made, :d)"),
        {{QStringLiteral("p"), parentId},
         {QStringLiteral("n"), funclib::text(name)},
         {QStringLiteral("f"), funclib::text(QFileInfo(filePath).fileName())},
         {QStringLiteral("c"), content},
         {QStringLiteral("man"), funclib::text(SysParas.UserName)},
         {QStringLiteral("made"), made},
         {QStringLiteral("d"), funclib::text(description)}});
    // The highest id with this name is taken for the row just inserted. That holds only while no
    // other writer can add the same name in between, so the lock and this query must stay within
    // the one transaction.
    const qint64 id = sql::scalar(QStringLiteral("SELECT MAX(FItemID) FROM cq_doc_doc WHERE ")
                                      + sql::ciEq(QStringLiteral("FName"), QStringLiteral("n")),
                                  {{QStringLiteral("n"), name}})
                          .toLongLong();
    t.commit();
    return id;
}

// Leaves the content, the file name, the creator and the creation date alone; a new file goes
// through ReplaceDocumentFile.
void UpdateDocument(qint64 itemId, const QString& name, const QString& description)
{
    sql::exec(QStringLiteral("UPDATE cq_doc_doc SET FName = :n, FDescription = :d WHERE FItemID = :id"),
              {{QStringLiteral("n"), funclib::text(name)},
               {QStringLiteral("d"), funclib::text(description)},
               {QStringLiteral("id"), itemId}});
}

void ReplaceDocumentFile(qint64 itemId, const QString& filePath)
{
    // Read first, so that a file which cannot be read throws before the stored one is touched.
    const QByteArray content = ReadWholeFile(filePath);
    // One statement: the content and its file name change together or not at all.
    sql::exec(QStringLiteral("UPDATE cq_doc_doc SET FContent = :c, FFileName = :f WHERE FItemID = :id"),
              {{QStringLiteral("c"), content},
               {QStringLiteral("f"), funclib::text(QFileInfo(filePath).fileName())},
               {QStringLiteral("id"), itemId}});
}

void DeleteDocument(qint64 itemId)
{
    sql::exec(QStringLiteral("DELETE FROM cq_doc_doc WHERE FItemID = :id"), idBind(itemId));
}

} // namespace docs
