/*
 * Decides whether a stored bill may change state and carries the change out. A fixed table holds
 * the refusals of each command, and a StateTarget tells the shared SQL which table, key and extra
 * steps a bill kind needs. check() reads the bill without a lock, to inform the user; run() reads
 * it again inside its transaction and applies the same state rules before it writes.
 * CheckAskAndRun() joins the two with the question in between. run() tests neither the permission
 * nor whether the kind can be signed back, so check() has to come first.
 */
#include "BillStates.h"

#include "AutoStockRows.h"
#include "BillKinds.h"
#include "BillState.h"
#include "BillParas.h"
#include "DeliveredQty.h"
#include "Permissions.h"
#include "Schema.h"
#include "Sql.h"

namespace bills {

namespace {

// These texts are the stored FBillStatus values themselves, compared exactly after trimming.
// Rewording one would leave the rows already stored under the old text matching no refusal.
const QString kOpen = QStringLiteral("未审核");
const QString kAudited = QStringLiteral("已审核");
const QString kSignedBack = QStringLiteral("已签回");
const QString kVoid = billstate::kVoid;

// The lists name the states that refuse, so of the four states Audit accepts the open one,
// SignBack open and audited, UnAudit audited and signed back, Void the open one, and Delete open
// and void. A new state must be added to the list of each command that has to refuse it. The
// values follow the member order of StateCommandDef.
QList<StateCommandDef> makeCommands()
{
    return {
        {StateCommand::Audit,
         right::Audit,
         kAudited,
         QStringLiteral("审核"),
         QString(),
         QStringLiteral("单据还未有保存，不能审核！"),
         {{kAudited, QStringLiteral("本单已在【已审核】状态，不能重复审核！")},
          {kSignedBack, QStringLiteral("本单已在【已签回】状态，不能审核！请先执行反审操作！")},
          {kVoid, QStringLiteral("本单已经作废，不能审核！")}}},
        {StateCommand::SignBack,
         right::SignBack,
         kSignedBack,
         QStringLiteral("签回"),
         QString(),
         QStringLiteral("本单还未有保存，不能签回！"),
         {{kSignedBack, QStringLiteral("本单已经在【已签回】，无须再次签回！")},
          {kVoid, QStringLiteral("本单在【已作废】状态，不能签回！")}}},
        {StateCommand::UnAudit,
         right::UnAudit,
         kOpen,
         QStringLiteral("反审"),
         QStringLiteral("确实要要将本单反审到【未审核】状态吗？"),
         QStringLiteral("单据还未有保存，不能反审！"),
         {{kVoid, QStringLiteral("本单已经作废，不能反审！")},
          {kOpen, QStringLiteral("本单还在【未审核】状态，不能反审！")}}},
        {StateCommand::Void,
         right::Void,
         kVoid,
         QStringLiteral("作废"),
         QStringLiteral("确实要要将本单设置为【已作废】状态吗？"),
         QStringLiteral("单据还未有保存，不能作废！"),
         {{kAudited, QStringLiteral("本单已在【已审核】状态，不能作废！请先执行反审操作！")},
          {kSignedBack, QStringLiteral("本单已在【已签回】状态，不能作废！请先执行反审操作！")},
          {kVoid, QStringLiteral("本单已经作废，不能再次作废！")}}},
        {StateCommand::Delete,
         right::Delete,
         QString(),
         QStringLiteral("删除"),
         QString(),
         QStringLiteral("单据还未有保存，不能删除！"),
         {{kAudited, QStringLiteral("本单已在【已审核】状态，不能删除！请先执行反审操作！")},
          {kSignedBack, QStringLiteral("本单已在【已签回】状态，不能删除！请先执行反审操作！")}}},
    };
}

// A state that is not listed gives an empty text, which the callers take as permission to go on.
QString refusalFor(const StateCommandDef& def, const QString& state)
{
    for (const auto& r : def.refused) {
        if (r.first == state)
            return r.second;
    }
    return QString();
}

// The first line's values, as a loader reads the header.
struct Stored {
    bool exists = false;
    QString state;
    QString billNo;
    QString customer;
    bool automatic = false;
};

// Names come from the code's own kind rows, never from input.
Stored readStored(const QString& table, qint64 interId, const QString& keyColumn = QStringLiteral("FInterID"),
                  bool lines = true, const QString& party = QStringLiteral("fcs"), bool automaticKnown = false,
                  const QString& kindCondition = QString())
{
    Stored s;
    // The kind condition (%6) stands before the ordering (%4) because it belongs to the WHERE
    // clause. With fautoid and the condition "ftype=1" the text ends "WHERE FInterID = :id AND
    // ftype=1 ORDER BY FEntryID LIMIT 1". The ordering makes the first line the one that is read;
    // a one-row bill has no FEntryID to order by.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FBillStatus, fbillno, %2%5 FROM %1 WHERE %3 = :id%6%4 LIMIT 1")
                                .arg(table, party, keyColumn, lines ? QStringLiteral(" ORDER BY FEntryID") : QString(),
                                     automaticKnown ? QStringLiteral(", fautoid") : QString(),
                                     kindCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + kindCondition),
                            {{QStringLiteral("id"), interId}});
    if (q.next()) {
        s.exists = true;
        s.state = q.value(0).toString().trimmed();
        s.billNo = q.value(1).toString();
        s.customer = q.value(2).toString();
        // The fourth column is selected just when automaticKnown is set, so that test must come
        // first. A null fautoid reads as 0, which is not automatic.
        s.automatic = automaticKnown && q.value(3).toLongLong() > 0;
    }
    return s;
}

Stored readStored(const StateTarget& target, qint64 interId)
{
    return readStored(target.table, interId, target.keyColumn, target.lines, target.partyColumn, target.automaticLocked,
                      target.kindCondition);
}

// The refusal of a command on a bill another bill wrote; "" none.
QString automaticRefusal(const StateTarget& target, StateCommand command, const Stored& s)
{
    if (!target.automaticLocked || !s.automatic)
        return QString();
    // Audit and SignBack reach the default: a bill written by another bill can still be audited or
    // signed back.
    switch (command) {
    case StateCommand::UnAudit:
        return AutomaticNoUnAudit;
    case StateCommand::Void:
        return AutomaticNoVoid;
    case StateCommand::Delete:
        return AutomaticNoDelete;
    default:
        return QString();
    }
}

} // namespace

const QList<StateCommandDef>& stateCommands()
{
    // Built at the first call and kept until the program ends, so the references handed out by
    // stateCommand() stay valid.
    static const QList<StateCommandDef> commands = makeCommands();
    return commands;
}

const StateCommandDef& stateCommand(StateCommand c)
{
    for (const StateCommandDef& d : stateCommands()) {
        if (d.command == c)
            return d;
    }
    // Each of the five commands has its row above. A command added to the enum without a row would
    // be handled as Audit, the first one.
    return stateCommands().first();
}

StateTarget stateTargetOf(qint32 kind)
{
    // Every kind of the registry has the commands; the data layer's row of
    // the kind must be there too (the kind condition is its storage half).
    StateTarget t;
    const BillKind* k = registeredKind(kind);
    const BillKindDef* def = ::billKind(kind);
    // A kind missing from either registry leaves with kind 0, which check() drops silently and
    // run() refuses.
    if (!k || !def)
        return t;
    t.kind = kind;
    t.table = k->table;
    t.permissionModule = k->module;
    t.logModule = k->displayNameText();
    t.signBack = k->signBack;
    // Voiding and deleting take the automatic stock rows it generated along.
    t.autoTypeId = k->autoStock.autoTypeId;
    t.quotesOrders = k->states.quotesOrders;
    t.deleteWord = k->states.deleteWord;
    t.keyColumn = k->keyColumn;
    t.lines = k->lines;
    t.partyColumn = k->states.partyColumn;
    t.goneText = k->states.goneText;
    t.automaticLocked = k->states.automaticLocked;
    t.shipsSales = k->states.shipsSales;
    // Set just for kinds that share their table with others; elsewhere the key alone finds the
    // bill.
    if (k->states.byKindRows)
        t.kindCondition = def->condition();
    return t;
}

QString storedState(const QString& table, qint64 interId)
{
    // The table name is pasted into the SQL text, so an unknown one stops here. The reading below
    // uses the defaults FInterID, FEntryID and fcs, and the table must have these columns.
    if (!schema::isKnownTable(table))
        return QString();
    return readStored(table, interId).state;
}

StateCheck check(const StateTarget& target, StateCommand command, qint64 interId)
{
    StateCheck c;
    const StateCommandDef& def = stateCommand(command);
    if (target.kind == 0 || (command == StateCommand::SignBack && !target.signBack))
        return c; // not a command of this kind: nothing to say
    if (!HasPermission(permissionOf(target.permissionModule, def.action))) {
        c.refusal = NoPermission;
        return c;
    }
    if (interId <= 0) {
        c.refusal = def.notSaved;
        return c;
    }
    const Stored s = readStored(target, interId);
    if (!s.exists) {
        // The id was given but its row is gone, for instance deleted from another window; a kind
        // without its own text for this reuses the never-saved one.
        c.refusal = target.goneText.isEmpty() ? def.notSaved : target.goneText;
        return c;
    }
    c.storedState = s.state;
    c.billNo = s.billNo;
    // The state's refusal goes before the automatic one: an automatic bill that is already void is
    // told that it is void.
    c.refusal = refusalFor(def, s.state);
    if (c.refusal.isEmpty())
        c.refusal = automaticRefusal(target, command, s);
    if (!c.refusal.isEmpty())
        return c;
    c.allowed = true;
    // Delete has no question in the table because its text needs the number and party just read.
    // Audit and SignBack leave the question empty and so run without asking.
    c.question = command == StateCommand::Delete
                     ? QStringLiteral("确实要删除%1【%2-%3】吗？").arg(target.deleteWord, s.billNo, s.customer)
                     : def.question;
    return c;
}

std::optional<StateResult> CheckAskAndRun(const StateTarget& target, StateCommand command, qint64 interId,
                                          const std::function<void(const QString&)>& say,
                                          const std::function<bool(const QString&)>& ask,
                                          const std::optional<QString>& billNo)
{
    const StateCheck c = check(target, command, interId);
    if (!c.allowed) {
        if (!c.refusal.isEmpty())
            say(c.refusal);
        return std::nullopt;
    }
    if (!c.question.isEmpty() && !ask(c.question))
        return std::nullopt;
    // Without a billNo the number check() read is passed on. An empty text given by the caller
    // counts as given, and run() then logs the number from its own reading.
    return run(target, command, interId, billNo.value_or(c.billNo));
}

StateResult run(const StateTarget& target, StateCommand command, qint64 interId, const QString& billNo)
{
    StateResult r;
    const StateCommandDef& def = stateCommand(command);
    if (target.kind == 0 || interId <= 0 || !schema::isKnownTable(target.table)) {
        r.refusal = def.notSaved;
        return r;
    }
    try {
        Transaction t;
        // Saves of the same table hold this lock too: between this reading
        // and the update nobody changes the bill.
        t.lock(target.table);
        // While the question stood open another user may have changed the bill, so this reading
        // decides and not the one check() made. The refusals below return before anything is
        // written.
        const Stored s = readStored(target, interId);
        if (!s.exists) {
            r.refusal = target.goneText.isEmpty() ? def.notSaved : target.goneText;
            return r;
        }
        r.refusal = refusalFor(def, s.state);
        if (r.refusal.isEmpty())
            r.refusal = automaticRefusal(target, command, s);
        if (!r.refusal.isEmpty())
            return r;
        const Binds id{{QStringLiteral("id"), interId}};
        const QString ofKind = target.kindCondition.isEmpty() ? QString()
                                                              : QStringLiteral(" AND ") + target.kindCondition;
        const bool refresh = target.quotesOrders
                             && (command == StateCommand::Void || command == StateCommand::UnAudit
                                 || command == StateCommand::Delete);
        // The orders, like the notes below, are collected before the write: once a delete has run,
        // the rows that point at them are gone.
        const QSet<qint64> orders = refresh ? OrdersQuotedBy(interId) : QSet<qint64>();
        // Void stock-out rows ship nothing: voiding, un-voiding and deleting
        // refresh the delivery notes they point at.
        const QSet<qint64> notes = target.shipsSales && command != StateCommand::Audit ? SaleBillsShippedBy(interId)
                                                                                       : QSet<qint64>();
        if (command == StateCommand::Delete) {
            sql::exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :id%3").arg(target.table, target.keyColumn, ofKind),
                      id);
            if (target.autoTypeId != 0)
                autostock::Delete(target.autoTypeId, interId);
        } else {
            // The key matches all lines of a bill, so each row gets the new state, although a
            // reading looks at the first line alone.
            sql::exec(QStringLiteral("UPDATE %1 SET FBillStatus = :to WHERE %2 = :id%3")
                          .arg(target.table, target.keyColumn, ofKind),
                      {{QStringLiteral("id"), interId}, {QStringLiteral("to"), def.to}});
            // Auditing, signing back and un-auditing leave the automatic stock rows as they are.
            if (command == StateCommand::Void && target.autoTypeId != 0)
                autostock::SetStatus(target.autoTypeId, interId, kVoid);
        }
        // The refreshes follow the write so that they count the bill in its new state, or no
        // longer count it. The set is empty when no refresh is due.
        UpdateOrderOutQty(orders);
        for (const qint64 note : notes)
            UpdateSaleOutQty(note);
        // The number read before the write still serves here, when a delete has already removed
        // the row.
        AddOperationLog(target.logModule, def.logWord, billNo.isEmpty() ? s.billNo : billNo);
        // Done: the bill is gone, or stands in the state the command sets.
        t.commit([&] {
            const bool deleting = command == StateCommand::Delete;
            const QVariant found = sql::scalar(
                QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id%3%4 LIMIT 1")
                    .arg(target.table, target.keyColumn, ofKind,
                         deleting ? QString() : QStringLiteral(" AND FBillStatus = :to")),
                deleting ? id : Binds{{QStringLiteral("id"), interId}, {QStringLiteral("to"), def.to}});
            // True when the command's effect is in the table. After a delete no row may be found
            // (false != true); after an update a row with the new state must be found (true !=
            // false).
            return found.isValid() != deleting;
        });
        r.done = true;
        // Empty after a delete, which leads to no state.
        r.newState = def.to;
    } catch (const DbError& e) {
        // done is still false here, so the caller sees a refusal like those above. Exceptions of
        // other types pass through to the caller.
        r.refusal = sql::saveFailureText(e, QStringLiteral("数据库操作失败，本单没有任何改动："));
    }
    return r;
}

} // namespace bills
