#pragma once
// The libpq object behind a handle the PostgreSQL driver gives (its
// connection or a result); null for a handle of another driver. The driver
// names the type by libpq's struct, in one spelling or the other.

#include <QByteArray>
#include <QVariant>

namespace sql {

template <class T>
T* pgHandleOf(const QVariant& handle, const char* driverName, const char* structName)
{
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), driverName) != 0 && qstrcmp(handle.typeName(), structName) != 0))
        return nullptr;
    return *static_cast<T* const*>(handle.constData());
}

} // namespace sql
