#pragma once
// The two lists of Tfrmcwset: bank and cash accounts (cqcwaccount) with
// their opening balances, and income and expense items (cqcwszitem). The
// finance bills keep the account number and the item name as text, so a
// change here never touches them. No widgets.

#include <QList>
#include <QString>
#include <QStringList>

namespace cwset {

inline const QString kAccounts = QStringLiteral("银行账户");
inline const QString kItems = QStringLiteral("收支项目");

// The two tree nodes in order.
const QStringList& Nodes();
// The table of a node: cqcwaccount or cqcwszitem; empty for another text.
QString TableOf(const QString& node);

// "收入", "支出".
const QStringList& ItemTypes();

struct Account {
    QString id, name, bank, account, balance;
};
struct Item {
    QString id, name, type;
};

QList<Account> Accounts();
QList<Item> Items();
Account AccountById(const QString& id); // empty fields when gone
Item ItemById(const QString& id);

// Which box a refusal concerns, for the dialog's focus.
enum class Box { None, Name, Bank, Number, Balance, Type };

struct Refusal {
    Box box = Box::None;
    QString message; // empty: saved
    bool saved() const { return message.isEmpty(); }
};

// Saves an account, every text trimmed, in the Part's order of tests: blank
// name, bank, number; a balance that is no plain number ("1,000" is none);
// a number another account has, compared exactly. A blank balance is stored
// as "0", any other as typed.
Refusal SaveAccount(bool isNew, const QString& itemId, const QString& name, const QString& bank, const QString& number,
                    const QString& balance);

// Saves an item: blank name, no type of the two, a name another item of
// either type has.
Refusal SaveItem(bool isNew, const QString& itemId, const QString& name, const QString& type);

void Delete(const QString& node, const QString& itemId);

} // namespace cwset
