/*
 * Keeps print templates in the database and moves their content to and from files. Printing goes
 * outwards: ExtractTemplateFile turns a name into a path under template/, and TemplateToFile
 * writes the stored bytes there. Storing goes inwards: FileToTemplate has the file parsed by
 * TemplateFileProblem before it updates the row of that name. Content is looked up by name without
 * letter case, while the row edits go by FItemID. The list comes from pntTemplate, and the other
 * statements use cq_doc_template.
 */
#include "TemplateStore.h"

#include "SmallFile.h"

#include "AppHome.h"
#include "Sql.h"
#include "reportengine/ReportError.h"
#include "reportengine/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace templates {

// The name becomes part of a file path, so separators, control characters and ".." are refused, as
// are the other characters that Windows does not allow in file names. The test works on the
// trimmed name: " 送货单 " passes, 送货单/A does not.
bool IsValidTemplateName(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n.size() > 100 || n.contains(QLatin1String("..")))
        return false;
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : n) {
        if (c.category() == QChar::Other_Control || forbidden.contains(c))
            return false;
    }
    return true;
}

QString WorkFile(const QString& name)
{
    // An empty path stands for an unusable name; callers must test for it before opening anything.
    if (!IsValidTemplateName(name))
        return QString();
    const QString dir = AppHome::file(QStringLiteral("template"));
    const QString path = dir + QLatin1Char('/') + name.trimmed() + QStringLiteral(".grf");
    // The name test keeps the file inside template/; this says so once more.
    if (QFileInfo(path).absolutePath() != QFileInfo(dir).absoluteFilePath())
        return QString();
    return path;
}

QList<TemplateRow> LoadTemplateList(int gongneng)
{
    QString statement = QStringLiteral("select FItemID, FGongnengID, FFileName, FDescription from pntTemplate");
    Binds binds;
    // Function 0 leaves out the filter and lists the templates of all functions, grouped by
    // function through the ordering below.
    if (gongneng != 0) {
        statement += QStringLiteral(" where FGongnengID = :g");
        binds.insert(QStringLiteral("g"), gongneng);
    }
    statement += QStringLiteral(" order by FGongnengID, FIndex, FItemID ASC");
    QList<TemplateRow> out;
    QSqlQuery q = sql::exec(statement, binds);
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    return out;
}

// An empty result covers a blank name, a name with no row and a row without content; callers
// cannot tell these apart. Should several rows share the name, the lowest FItemID wins.
QByteArray TemplateContent(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QByteArray();
    QSqlQuery q = sql::exec(QStringLiteral("select FContent from cq_doc_template where %1 order by FItemID")
                                .arg(sql::ciEq(QStringLiteral("FName"), QStringLiteral("n"))),
                            {{QStringLiteral("n"), name.trimmed()}});
    if (!q.next())
        return QByteArray();
    return q.value(0).toByteArray();
}

// The excluded key lets a row keep its own name while it is edited. For a new template, pass a key
// that no row has.
bool TemplateNameUsed(const QString& name, qint64 exceptItemId)
{
    return sql::scalar(QStringLiteral("select count(*) from cq_doc_template where %1 and FItemID <> :id")
                           .arg(sql::ciEq(QStringLiteral("FName"), QStringLiteral("n"))),
                       {{QStringLiteral("n"), name.trimmed()}, {QStringLiteral("id"), exceptItemId}})
               .toInt()
           > 0;
}

// The insert sets no content. That comes later through FileToTemplate, which finds the row by its
// name, so the row has to exist first.
qint64 InsertTemplate(const QString& name, int gongneng, const QString& description)
{
    Transaction t;
    sql::exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault) "
                             "values (:n, :g, :d, 0)"),
              {{QStringLiteral("n"), name.trimmed()},
               {QStringLiteral("g"), gongneng},
               {QStringLiteral("d"), description.trimmed()}});
    const qint64 id = sql::scalar(QStringLiteral("select max(FItemID) from cq_doc_template")).toLongLong();
    t.commit();
    return id;
}

// FContent is not touched, so a renamed template keeps its stored layout and is found under the
// new name from then on.
void UpdateTemplate(qint64 itemId, const QString& name, int gongneng, const QString& description)
{
    sql::exec(QStringLiteral("update cq_doc_template set FName = :n, FGongneng = :g, FDescription = :d "
                             "where FItemID = :id"),
              {{QStringLiteral("n"), name.trimmed()},
               {QStringLiteral("g"), gongneng},
               {QStringLiteral("d"), description.trimmed()},
               {QStringLiteral("id"), itemId}});
}

void DeleteTemplate(qint64 itemId)
{
    sql::exec(QStringLiteral("delete from cq_doc_template where FItemID = :id"), {{QStringLiteral("id"), itemId}});
}

QString TemplateDescription(qint64 itemId)
{
    return sql::scalar(QStringLiteral("select FDescription from cq_doc_template where FItemID = :id"),
                       {{QStringLiteral("id"), itemId}})
        .toString();
}

} // namespace templates

bool TemplateToFile(const QString& name, const QString& path)
{
    if (!templates::IsValidTemplateName(name) || path.isEmpty())
        return false;
    QByteArray content;
    // A database error while reading ends as false, just like a missing template, so LoadTemplate
    // shows its missing-template text instead of letting DbError through.
    try {
        content = templates::TemplateContent(name);
    } catch (const DbError&) {
        return false;
    }
    // This comes before anything on disk is touched, so an earlier working file survives when
    // there is nothing to write.
    if (content.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside the target and renamed over it: the user's file stays
    // whole until the new one is complete.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A short write, as on a full disk, drops the temporary file and leaves the target as it was.
    if (out.write(content) != content.size()) {
        out.cancelWriting();
        return false;
    }
    // The rename happens here and can still fail, so its result is the result of the whole
    // function.
    return out.commit();
}

// Returns the reason a file cannot serve as a template, or an empty string when it can. The bytes
// are handed out only in the good case; after a refusal the caller's array is unchanged.
QString TemplateFileProblem(const QString& path, QByteArray* content)
{
    QByteArray bytes;
    switch (ReadSmallFile(path, kMaxTemplateBytes, &bytes)) {
    case SmallFileResult::Ok:
        break;
    // The shift by 20 turns bytes into whole megabytes for the message: 3145728 would read as 3.
    case SmallFileResult::TooLarge:
        // Refused by its size, before a byte of it is read.
        return QStringLiteral("模板文件过大（超过 %1 MB），不是打印模板。").arg(kMaxTemplateBytes >> 20);
    default:
        return QStringLiteral("模板文件无法读取。");
    }
    if (bytes.isEmpty())
        return QStringLiteral("模板文件是空的。");
    // Only what the report engine reads as a template may replace a stored
    // one: anything else would make every later print of it fail.
    try {
        // The parsed template is thrown away; the call is made only for the ReportError it raises
        // on text it cannot read.
        report::ReportTemplate::fromText(bytes, QFileInfo(path).fileName());
    } catch (const report::ReportError& e) {
        return e.message();
    }
    if (content)
        *content = bytes;
    return QString();
}

// Replaces the content of an existing template and never creates a row. Each refusal goes through
// the lambda, which fills the reason if the caller asked for one and returns false.
bool FileToTemplate(const QString& name, const QString& path, QString* reason)
{
    const auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (name.trimmed().isEmpty())
        return refuse(QStringLiteral("没有指定打印模板。"));
    QByteArray content;
    // The bytes that were checked are the bytes stored. Reading the file a second time could pick
    // up a change made in between.
    const QString problem = TemplateFileProblem(path, &content);
    if (!problem.isEmpty())
        return refuse(problem);
    try {
        if (sql::execAffected(QStringLiteral("update cq_doc_template set FContent = :c where %1")
                                  .arg(sql::ciEq(QStringLiteral("FName"), QStringLiteral("n"))),
                              {{QStringLiteral("c"), content}, {QStringLiteral("n"), name.trimmed()}})
            > 0)
            return true;
        return refuse(QStringLiteral("没有名为【%1】的打印模板。").arg(name.trimmed()));
    } catch (const DbError& e) {
        return refuse(sql::saveFailureText(e, QString()));
    }
}

bool ExtractTemplateFile(const QString& name)
{
    // An unusable name gives an empty path and stops here, before the database is asked.
    const QString path = templates::WorkFile(name);
    return !path.isEmpty() && TemplateToFile(name, path);
}

bool StoreTemplateFile(const QString& path, const QString& name, QString* reason)
{
    // The arguments change places: path comes first here and name comes first in FileToTemplate.
    // Both are strings, so the compiler would not notice a swap.
    return FileToTemplate(name, path, reason);
}
