/*
 * Makes the stamp that marks a save and uses it in two ways: to refuse a re-save over a bill
 * deleted or changed since it was loaded, and to find out whether a save with an unanswered COMMIT
 * was stored. The look-up of a lost save combines the state of its old session with a test
 * supplied by the caller. The remaining functions word the result for the user.
 */
#include "SaveStamp.h"

#include "DbFaults.h"
#include "Lookups.h"
#include "PgConnection.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace bills::savestamp {

QString next(const QDateTime& now, const QString& stored)
{
    const QString at = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz "));
    QString stamp;
    do {
        // The upper bound is excluded, so the number runs from 100000 to ffffff and has six hex
        // digits without padding. A repeat redraws only this part, as the time is fixed above.
        stamp = at + QString::number(QRandomGenerator::global()->bounded(0x100000, 0x1000000), 16);
    } while (stamp == stored.trimmed());
    return stamp;
}

QString refusal(const QString& table, const QString& where, const Binds& binds, const QString& loaded)
{
    // Table and condition are our own texts; every row of a bill carries
    // the same stamp, so one row tells.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1").arg(Column, table, where), binds);
    if (!q.next())
        return GoneText;
    return FieldText(q.value(0)).trimmed() == loaded.trimmed() ? QString() : ChangedText;
}

bool storedWith(const QString& table, const QString& where, const Binds& binds, const QString& stamp)
{
    Binds b = binds;
    // The caller's condition must not use the name save_stamp itself.
    b.insert(QStringLiteral("save_stamp"), stamp);
    return sql::scalar(
               QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 = :save_stamp LIMIT 1").arg(table, where, Column), b)
        .isValid();
}

LostState lookUp(const LostSave& lost, const std::function<bool()>& stored)
{
    try {
        // While the old session lives, its COMMIT may still take effect; answering NotStored then
        // could lead to the same bill being stored twice.
        if (!sql::lostSessionEnded(sql::defaultDb(), lost.session))
            return LostState::NotKnown;
        return stored() ? LostState::Stored : LostState::NotStored;
    } catch (const DbError& e) {
        // A database failure in either step means NotKnown, never NotStored. Other exceptions pass
        // through to the caller.
        dbfault::passedOver(e);
        return LostState::NotKnown;
    }
}

QString lostFoundText(const QString& what, const QString& billNo)
{
    return QStringLiteral("上次保存时与数据库服务器的连接断开了，但%1当时已经保存，单号为【%2】；为免重复，这次没有再保存。")
        .arg(what, billNo);
}

QString lostFoundKeptText(const QString& what, const QString& billNo)
{
    return QStringLiteral("上次保存时与数据库服务器的连接断开了，但%1当时已经保存，单号为【%2】。"
                          "之后的修改还没有保存，仍留在窗口中，请再保存一次。")
        .arg(what, billNo);
}

QString lostFoundDroppedText(const QString& what, const QString& billNo)
{
    return QStringLiteral("上次保存时与数据库服务器的连接断开了，但%1当时已经保存，单号为【%2】。"
                          "窗口中是当时保存的内容，之后的修改没有保存。")
        .arg(what, billNo);
}

QString lostCloseQuestion(const QString& what)
{
    return QStringLiteral("上次保存时与数据库服务器的连接断开了，还不知道%1当时是否已经保存；"
                          "窗口中的内容不会再保存。确实要关闭窗口吗？")
        .arg(what);
}

QString lostUnknownText(const QString& what)
{
    return QStringLiteral("仍然不知道上次保存时%1是否已经保存：还连不上数据库服务器。为免重复，这次没有保存；"
                          "请在服务器恢复后再保存。")
        .arg(what);
}

} // namespace bills::savestamp
