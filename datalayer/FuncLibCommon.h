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

// The condition every sum and refresh puts on a bill table: void bills count
// nowhere. A row written without a status (an opening balance) is not void.
inline QString notVoid(const QString& alias = QString())
{
    const QString col = alias.isEmpty() ? QStringLiteral("FBillStatus") : alias + QStringLiteral(".FBillStatus");
    return QStringLiteral("COALESCE(%1, '') <> '已作废'").arg(col);
}

// A stored number (NULL counts 0).
inline double number(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace funclib
