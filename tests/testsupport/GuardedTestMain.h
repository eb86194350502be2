#pragma once
// The main of a window test that runs under the program's own application
// object, so the guard at the event dispatch is the one the program has.

#include "GuardedApplication.h"

#include <QtTest>

#define MERLO_GUARDED_TEST_MAIN(TestObject)                                                                            \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        GuardedApplication app(argc, argv);                                                                            \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
