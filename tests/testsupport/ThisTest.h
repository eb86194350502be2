#pragma once
// A test that runs itself again in a child process (a second writer, a
// process of its own) starts its folder's program with its own name first
// (TestMain.h).

#include "TestMain.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace testmain {

// Starts this test again in `p`, `args` after the test's name.
inline void startThisTest(QProcess& p, const QStringList& args)
{
    p.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLocal8Bit(current())} + args);
}

} // namespace testmain
