// Precompiled for the test and bench programs: the Qt headers that nearly
// every one of them includes, parsed once per set of Qt modules instead of
// once per program. Whole modules pay here: a test file uses many of them.
#include <QtTest>
#ifdef QT_WIDGETS_LIB
#include <QtWidgets>
#endif
#ifdef QT_SQL_LIB
#include <QtSql>
#endif
