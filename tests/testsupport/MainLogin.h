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

// Shows `w`, answers its login as `user` with `password` (the administrator
// with the empty password unless told) and waits until the session is open
// and the title names the user; the caller activates the window as its test
// needs.
inline void LogInMain(TfrmMain& w, const QString& user = QStringLiteral("系统管理员"),
                      const QString& password = QString())
{
    onModal<TFRMLOGIN>([user, password](TFRMLOGIN* d) {
        d->edUser->setEditText(user);
        d->edPassword->setText(password);
        QTest::mouseClick(d->btnLogin, Qt::LeftButton);
    });
    w.show();
    QTRY_VERIFY(LoginOK);
    QTRY_VERIFY(w.windowTitle().contains(user));
    w.TimerFirst->stop();
    w.AutoShowTimer->stop();
}

// The same, after pointing the machine at `db`.
inline void LogInMain(TfrmMain& w, const TestDb& db, const QString& user = QStringLiteral("系统管理员"),
                      const QString& password = QString())
{
    UseDatabase(db);
    LogInMain(w, user, password);
}

} // namespace testkit
