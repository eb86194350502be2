// Precompiled for the test and bench programs of a folder: the Qt headers
// that nearly every one of them includes, parsed once per folder instead of
// once per program. Which modules depends on what the folder links.
#include <QtTest>
#ifdef QT_WIDGETS_LIB
#include <QtWidgets>
#endif
#ifdef QT_SQL_LIB
#include <QtSql>
#endif
