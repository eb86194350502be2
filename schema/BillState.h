#pragma once
// Which rows of a bill table count: a void bill counts nowhere (no sum, no
// kept sum, no list of bills to print or sign back); a row written without
// a state (an opening balance) is not void. The one rule every statement,
// trigger and reading of a state uses.

#include <QString>
#include <QVariant>

namespace billstate {

// The state of a void bill.
inline const QString kVoid = QStringLiteral("已作废");

// The test on any expression that gives a bill's state.
inline QString NotVoid(const QString& state)
{
    return QStringLiteral("COALESCE(%1, '') <> '%2'").arg(state, kVoid);
}

// A stored state as read back: void or not (blanks around it ignored).
inline bool IsVoid(const QVariant& state)
{
    return !state.isNull() && state.toString().trimmed() == kVoid;
}

} // namespace billstate
