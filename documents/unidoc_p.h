#pragma once
// What the two files of the document store window share.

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

inline constexpr qint32 kOpen = 101310;
inline constexpr qint32 kClasses = 101311;
inline constexpr qint32 kClassDelete = 101312;
inline constexpr qint32 kExport = 101313;

} // namespace unidoc
