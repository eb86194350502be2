#pragma once
// The states of a stored bill and the commands that move it between them,
// as one table: which permission, from which states (every other state is
// refused with its own text), to which state, the question asked first and
// the log word. The editors and the finders run the same commands: check()
// says whether a command may run and what to ask; run() does it in one
// transaction, reading the state again under the bill table's write lock, so
// a bill changed meanwhile by someone else is refused, not overwritten.
// Voiding and deleting take the bill's automatic stock rows along and
// refresh the order lines it quoted.

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace bills {

enum class StateCommand { Audit, SignBack, UnAudit, Void, Delete };

struct StateCommandDef {
    StateCommand command;
    int action;                             // permission: the action of the kind's module (right::)
    QString to;                             // the new FBillStatus; empty for delete
    QString logWord;                        // function text of the operation-log row
    QString question;                       // asked before running; empty: none (delete builds its own)
    QString notSaved;                       // refusal for a bill that was never stored
    QList<QPair<QString, QString>> refused; // stored state -> refusal, tested in this order
};

// The five commands; a test walks them.
const QList<StateCommandDef>& stateCommands();
const StateCommandDef& stateCommand(StateCommand c);

// What a bill kind gives the commands.
struct StateTarget {
    qint32 kind = 0;                                // the bill kind (103 delivery note)
    QString table;                                  // the kind's table
    int permissionModule = 0;                       // 1102
    QString logModule;                              // display name of the kind (BillParas.name)
    bool signBack = false;                          // only delivery notes are signed back
    int autoTypeId = 0;                             // its automatic stock rows, voided and deleted with it; 0 none
    bool quotesOrders = false;                      // its lines quote order lines (delivered quantities)
    QString deleteWord;                             // "销售(送货)单" in the delete question
    QString keyColumn = QStringLiteral("FInterID"); // the bill's key (FItemID for vouchers)
    bool lines = true;                           // rows per bill line (FEntryID); the one-row finance bills have none
    QString partyColumn = QStringLiteral("fcs"); // the name after the number in the delete question
    QString goneText;                            // a stored bill no longer there; empty: the never-saved refusal
    bool automaticLocked = false; // rows another bill wrote (fautoid > 0) are neither un-audited, voided nor deleted
    bool shipsSales = false;      // stock-out rows: the shipped quantities of the delivery notes they point at
    // The kind's rows among the table's other kinds ("ftype=1"); every read
    // and write of a command names it, so a bill of another kind reads as
    // not there. Empty: the key alone.
    QString kindCondition;
};

// The refusals of a bill that another bill wrote.
inline const QString AutomaticNoUnAudit = QStringLiteral("本单是系统自动生成的单据，不能反审！");
inline const QString AutomaticNoVoid = QStringLiteral("本单是系统自动生成的单据，不能作废！");
inline const QString AutomaticNoDelete = QStringLiteral("本单是系统自动生成的单据，不能删除！");

// The target of a kind of the registry (bills/BillKinds: the line kinds and
// the one-row finance bills), built from its row. Kind 0 of the result: a
// type id that is no bill kind.
StateTarget stateTargetOf(qint32 kind);

struct StateCheck {
    bool allowed = false;
    QString refusal;     // shown when not allowed (empty: stop silently)
    QString question;    // when allowed: ask first, Yes runs the command
    QString storedState; // as read, trimmed
    QString billNo;      // the stored bill number
};

struct StateResult {
    bool done = false;
    QString refusal; // a refusal found at the second reading, or the database's error
    QString newState;
};

// Permission, a stored bill, the stored state (never the label on screen).
StateCheck check(const StateTarget& target, StateCommand command, qint64 interId);

// Runs the command after check() (and a Yes): the state is read again under
// the lock and refused when it no longer allows the command; then the update
// (or delete), the automatic stock rows, the order refresh and the log row,
// all or nothing. A database error is returned as a refusal text.
StateResult run(const StateTarget& target, StateCommand command, qint64 interId, const QString& billNo);

// What every window's state command does first: check(), its refusal told
// through `say` (a silent one not), its question put through `ask`, then
// run() with billNo (none: the stored number). The run's result, or nothing
// where the check refused or the answer was No.
std::optional<StateResult> CheckAskAndRun(const StateTarget& target, StateCommand command, qint64 interId,
                                          const std::function<void(const QString&)>& say,
                                          const std::function<bool(const QString&)>& ask,
                                          const std::optional<QString>& billNo = std::nullopt);

// The stored state of a bill (trimmed; empty when it has no row).
QString storedState(const QString& table, qint64 interId);

inline const QString NoPermission = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

} // namespace bills
