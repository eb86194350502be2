// The main window as a clerk meets it: the login answered as the
// administrator (empty password) and the start-up done, which is when its
// timers run; two minutes at most. The first-use questions wait for another
// start.
#pragma once

#include "ModalDialogs.h"
#include "UNILOGIN.h"
#include "uniMain.h"

#include <QElapsedTimer>
#include <QTest>

namespace benchmain {

inline bool LogIn(TfrmMain& main)
{
    testkit::onModal<TFRMLOGIN>([](TFRMLOGIN* d) {
        d->edUser->setEditText(QStringLiteral("系统管理员"));
        d->edPassword->clear();
        QTest::mouseClick(d->btnLogin, Qt::LeftButton);
    });
    QElapsedTimer t;
    t.start();
    main.show();
    while (!(LoginOK && main.AutoShowTimer->isActive()) && t.elapsed() < 120000)
        QTest::qWait(20);
    main.TimerFirst->stop();
    return LoginOK;
}

} // namespace benchmain
