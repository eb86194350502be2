#pragma once
// Small pieces shared by the function-library units (not for windows).

#include "BillState.h"
#include "Sql.h"

#include <QString>
#include <QVariant>

namespace funclib {

// A null QString binds as SQL NULL; texts the program stores as "" must not.
inline QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// The one rule of which bill rows count (schema/BillState.h).
inline const QString kVoidState = billstate::kVoid;

inline QString stateNotVoid(const QString& state)
{
    return billstate::NotVoid(state);
}

// The condition every sum and refresh puts on a bill table.
inline QString notVoid(const QString& alias = QString())
{
    return billstate::NotVoid(alias.isEmpty() ? QStringLiteral("FBillStatus") : alias + QStringLiteral(".FBillStatus"));
}

inline bool isVoidState(const QVariant& state)
{
    return billstate::IsVoid(state);
}

// A stored number (NULL counts 0).
inline double number(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace funclib
