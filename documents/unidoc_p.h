#pragma once
// What the two files of the document store window share.

#include "PermissionCatalog.h"

#include <QtGlobal>

namespace unidoc {

enum Col {
    ColNo = 0,
    ColId = 1,
    ColParent = 2,
    ColName = 3,
    ColDescription = 4,
    ColMan = 5,
    ColDate = 6,
    ColCount = 7
};

inline const qint32 kOpen = permissionOf(module::Documents, right::View);
inline const qint32 kClasses = permissionOf(module::Documents, right::Edit);
inline const qint32 kClassDelete = permissionOf(module::Documents, right::Delete);
inline const qint32 kExport = permissionOf(module::Documents, right::Export);

} // namespace unidoc
