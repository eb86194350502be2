/*
 * Checks, reads and writes the rows of cqprintpara, the named texts that prints can show.
 * CheckPara has to run before SavePara, which tests nothing itself. Both trim the name the same
 * way, so the name checked for duplicates is the name stored.
 */
#include "PrintParaStore.h"

#include "Sql.h"

#include <QSqlQuery>

namespace printparas {

bool IsValidParaName(const QString& name)
{
    // The empty test must come first, since at(0) needs a character. The size counts UTF-16 units,
    // so a character outside the basic plane takes two of the 50.
    if (name.isEmpty() || name.size() > 50 || name.at(0).isDigit())
        return false;
    for (const QChar c : name) {
        // For example, 单价_2 passes, 2单价 already failed above on its first character, and 单 价 fails
        // here on the space.
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

PrintPara LoadPara(qint64 itemId)
{
    QSqlQuery q = sql::exec(QStringLiteral("select FName, FValue from cqprintpara where FItemID = :id"),
                            {{QStringLiteral("id"), itemId}});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

QString CheckPara(const QString& rawName, const QString& rawValue, qint64 itemId, QString* focus)
{
    const QString name = rawName.trimmed();
    const auto refuse = [&](const QString& box, const QString& text) {
        if (focus)
            *focus = box;
        return text;
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("name"), QStringLiteral("必须输入参数名称！"));
    if (rawValue.trimmed().isEmpty())
        return refuse(QStringLiteral("value"), QStringLiteral("必须输入打印文本！"));
    // The reserved name would pass IsValidParaName, so it needs its own test. BillPrinter sets a
    // constant field of that name to empty text, and a parameter called the same would overwrite
    // it.
    if (name.compare(kReservedName, Qt::CaseInsensitive) == 0)
        return refuse(QStringLiteral("name"), QStringLiteral("参数名称【空白内容】为系统内置参数，不能使用，请更改！"));
    if (!IsValidParaName(name))
        return refuse(QStringLiteral("name"),
                      QStringLiteral("参数名称只能由文字、数字和下划线组成，不能以数字开头，最多50个字符，请更改！"));
    // The row being edited is left out of the count, so it can keep its own name or change only
    // its letter case.
    const int used = sql::scalar(QStringLiteral("select count(*) from cqprintpara where %1 and FItemID <> :id")
                                     .arg(sql::ciEq(QStringLiteral("FName"), QStringLiteral("n"))),
                                 {{QStringLiteral("n"), name}, {QStringLiteral("id"), itemId}})
                         .toInt();
    if (used > 0)
        return refuse(QStringLiteral("name"), QStringLiteral("【参数名称】已经使用，请重新输入！"));
    return QString();
}

qint64 SavePara(qint64 itemId, const QString& name, const QString& value)
{
    Transaction t;
    // A new row takes its key and its place in the order inside the transaction that inserts it.
    // An edit leaves FIndex and FHide as they were.
    if (itemId == 0) {
        itemId = t.nextKey(QStringLiteral("cqprintpara"), QStringLiteral("FItemID"));
        const qint64 index = t.nextKey(QStringLiteral("cqprintpara"), QStringLiteral("FIndex"));
        sql::exec(t.db(),
                  QStringLiteral("insert into cqprintpara (FItemID, FName, FValue, FHide, FIndex) "
                                 "values (:id, :n, :v, 0, :idx)"),
                  {{QStringLiteral("id"), itemId},
                   {QStringLiteral("n"), name.trimmed()},
                   {QStringLiteral("v"), value.trimmed()},
                   {QStringLiteral("idx"), index}});
    } else {
        sql::exec(t.db(), QStringLiteral("update cqprintpara set FName = :n, FValue = :v where FItemID = :id"),
                  {{QStringLiteral("n"), name.trimmed()},
                   {QStringLiteral("v"), value.trimmed()},
                   {QStringLiteral("id"), itemId}});
    }
    t.commit();
    return itemId;
}

} // namespace printparas
