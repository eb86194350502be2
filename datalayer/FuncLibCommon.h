#pragma once
// Small pieces shared by the function-library units (not for windows).

#include "Sql.h"

#include <QString>
#include <QVariant>

namespace funclib {

// A null QString binds as SQL NULL; texts the program stores as "" must not.
inline QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// The state of a void bill.
inline const QString kVoidState = QStringLiteral("已作废");

// The same test on any expression that gives a bill's state.
inline QString stateNotVoid(const QString& state)
{
    return QStringLiteral("COALESCE(%1, '') <> '已作废'").arg(state);
}

// The condition every sum and refresh puts on a bill table: void bills count
// nowhere. A row written without a status (an opening balance) is not void.
inline QString notVoid(const QString& alias = QString())
{
    return stateNotVoid(alias.isEmpty() ? QStringLiteral("FBillStatus") : alias + QStringLiteral(".FBillStatus"));
}

// A stored state as read back: void or not (blanks around it ignored).
inline bool isVoidState(const QVariant& state)
{
    return !state.isNull() && state.toString().trimmed() == kVoidState;
}

// A stored number (NULL counts 0).
inline double number(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace funclib
