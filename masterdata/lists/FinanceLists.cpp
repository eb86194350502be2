/*
 * Keeps the bank accounts and the income and expense items in two tables, with a read, a save and
 * a shared delete by node. Both saves work alike: they trim and test the typed texts, open a
 * transaction, look for another row with the same key text, then insert or update. The first
 * failed test ends the save and returns the box to focus with its message. A default Refusal, with
 * no message, means saved.
 */
#include "FinanceLists.h"

#include "Lookups.h"
#include "Sql.h"

namespace cwset {

namespace {

const QString kAccountTable = QStringLiteral("cqcwaccount");
const QString kItemTable = QStringLiteral("cqcwszitem");

// The first value of `column` among the other rows with that value, equal
// letter for letter to `value`.
bool usedElsewhere(const QString& table, const QString& column, const QString& value, bool isNew, const QString& itemId)
{
    // The value is bound, while table and column become part of the SQL text, so callers must pass
    // fixed names.
    Binds b{{QStringLiteral("v"), value}};
    QString cond = QStringLiteral(" where %1 = :v").arg(column);
    if (!isNew) {
        // When editing, the entry's own row is left out; otherwise saving it with its number or
        // name unchanged would be refused.
        cond += QStringLiteral(" and FItemID <> :id");
        b.insert(QStringLiteral("id"), itemId.toLongLong());
    }
    // The second comparison in C++ keeps a looser database match, such as one that ignores letter
    // case, from counting as the same value. Both callers have already refused an empty value, so
    // an empty answer cannot match.
    return GetFieldValue(table, column, cond, b) == value;
}

} // namespace

const QStringList& Nodes()
{
    static const QStringList nodes{kAccounts, kItems};
    return nodes;
}

// Delete relies on the empty result to leave the database alone for an unknown node.
QString TableOf(const QString& node)
{
    if (node == kAccounts)
        return kAccountTable;
    if (node == kItems)
        return kItemTable;
    return {};
}

// SaveItem accepts a type only when it equals one of these texts exactly.
const QStringList& ItemTypes()
{
    static const QStringList types{QStringLiteral("收入"), QStringLiteral("支出")};
    return types;
}

QList<Account> Accounts()
{
    QList<Account> out;
    // The columns stand in the order of Account's fields, because the braces below fill the struct
    // by position. A new or moved field must be changed here and in AccountById alike.
    QSqlQuery q = sql::exec(
        QStringLiteral("select FItemID, FNAME, FBANK, FACCOUNT, FBALANCE from cqcwaccount order by FItemID asc"));
    while (q.next())
        out.append({FieldText(q.value(0)), FieldText(q.value(1)), FieldText(q.value(2)), FieldText(q.value(3)),
                    FieldText(q.value(4))});
    return out;
}

QList<Item> Items()
{
    QList<Item> out;
    // Column order again follows the struct, here Item, and ItemById repeats it.
    QSqlQuery q = sql::exec(QStringLiteral("select FItemID, FNAME, FTYPE from cqcwszitem order by FItemID asc"));
    while (q.next())
        out.append({FieldText(q.value(0)), FieldText(q.value(1)), FieldText(q.value(2))});
    return out;
}

Account AccountById(const QString& id)
{
    // An id text that is no number is looked up as 0.
    QSqlQuery q = sql::exec(
        QStringLiteral("select FItemID, FNAME, FBANK, FACCOUNT, FBALANCE from cqcwaccount where FItemID = :id"),
        {{QStringLiteral("id"), id.toLongLong()}});
    if (!q.next())
        return {};
    return {FieldText(q.value(0)), FieldText(q.value(1)), FieldText(q.value(2)), FieldText(q.value(3)),
            FieldText(q.value(4))};
}

Item ItemById(const QString& id)
{
    QSqlQuery q = sql::exec(QStringLiteral("select FItemID, FNAME, FTYPE from cqcwszitem where FItemID = :id"),
                            {{QStringLiteral("id"), id.toLongLong()}});
    if (!q.next())
        return {};
    return {FieldText(q.value(0)), FieldText(q.value(1)), FieldText(q.value(2))};
}

Refusal SaveAccount(bool isNew, const QString& itemId, const QString& typedName, const QString& typedBank,
                    const QString& typedNumber, const QString& typedBalance)
{
    const QString name = typedName.trimmed();
    const QString bank = typedBank.trimmed();
    const QString number = typedNumber.trimmed();
    QString balance = typedBalance.trimmed();
    if (name.isEmpty())
        return {Box::Name, QStringLiteral("必须输入【开户名称】！")};
    if (bank.isEmpty())
        return {Box::Bank, QStringLiteral("必须输入【开户银行】！")};
    if (number.isEmpty())
        return {Box::Number, QStringLiteral("必须输入【账号】！")};
    // A blank balance passes this test and becomes "0" further down, so "" is stored as "0" while
    // "abc" is refused.
    if (!balance.isEmpty() && !IsNumeric(balance))
        return {Box::Balance, QStringLiteral("【初始余额】输入有误！")};
    // The texts are tested before this point, so a refused text costs no transaction. The search
    // for the number and the write share it.
    Transaction tx;
    if (usedElsewhere(kAccountTable, QStringLiteral("FACCOUNT"), number, isNew, itemId))
        return {Box::Number, QStringLiteral("【银行账号】已经使用，请重新输入！")};
    if (balance.isEmpty())
        balance = QStringLiteral("0");
    Binds b{{QStringLiteral("n"), name},
            {QStringLiteral("b"), bank},
            {QStringLiteral("a"), number},
            {QStringLiteral("v"), balance}};
    if (isNew) {
        // Only a new account draws a key; an edited one keeps its own, bound under the same name
        // :id.
        b.insert(QStringLiteral("id"), tx.nextKey(kAccountTable, QStringLiteral("FItemID")));
        sql::exec(QStringLiteral("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) "
                                 "values (:id, :n, :b, :a, :v)"),
                  b);
    } else {
        b.insert(QStringLiteral("id"), itemId.toLongLong());
        sql::exec(QStringLiteral("update cqcwaccount set FNAME = :n, FBANK = :b, FACCOUNT = :a, FBALANCE = :v "
                                 "where FItemID = :id"),
                  b);
    }
    tx.commit();
    return {};
}

Refusal SaveItem(bool isNew, const QString& itemId, const QString& typedName, const QString& type)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return {Box::Name, QStringLiteral("必须输入【项目名称】！")};
    if (!ItemTypes().contains(type))
        return {Box::Type, QStringLiteral("必须输入【收支类型】！")};
    Transaction tx;
    // The search has no condition on FTYPE, so an income item named "运费" also blocks an expense
    // item of that name.
    if (usedElsewhere(kItemTable, QStringLiteral("FNAME"), name, isNew, itemId))
        return {Box::Name, QStringLiteral("【项目名称】已经使用，请重新输入！")};
    Binds b{{QStringLiteral("n"), name}, {QStringLiteral("t"), type}};
    if (isNew) {
        b.insert(QStringLiteral("id"), tx.nextKey(kItemTable, QStringLiteral("FItemID")));
        sql::exec(QStringLiteral("insert into cqcwszitem (FItemID, FNAME, FTYPE) values (:id, :n, :t)"), b);
    } else {
        b.insert(QStringLiteral("id"), itemId.toLongLong());
        sql::exec(QStringLiteral("update cqcwszitem set FNAME = :n, FTYPE = :t where FItemID = :id"), b);
    }
    tx.commit();
    return {};
}

// Removes one row from the node's table without asking; any confirmation is up to the caller.
void Delete(const QString& node, const QString& itemId)
{
    const QString table = TableOf(node);
    if (table.isEmpty())
        return;
    sql::exec(QStringLiteral("delete from %1 where FItemID = :id").arg(table),
              {{QStringLiteral("id"), itemId.toLongLong()}});
}

} // namespace cwset
