#pragma once
// The main window of a window test, logged in through the program's own
// login as the administrator with the empty password, its start timers
// stopped so only the test moves between windows.

#include "ModalDialogs.h"
#include "Settings.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "uniData.h"
#include "uniMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace testkit {

// Points the machine at `db`, as `--use-db` does.
inline void UseDatabase(const TestDb& db)
{
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, db.address());
}

// Shows `w`, answers its login and waits until the session is open; the
// caller activates the window as its test needs.
inline void LogInMain(TfrmMain& w)
{
    onModal<TFRMLOGIN>([](TFRMLOGIN* d) {
        d->edUser->setEditText(QStringLiteral("系统管理员"));
        d->edPassword->clear();
        QTest::mouseClick(d->btnLogin, Qt::LeftButton);
    });
    w.show();
    QTRY_VERIFY(LoginOK);
    w.TimerFirst->stop();
    w.AutoShowTimer->stop();
}

} // namespace testkit
