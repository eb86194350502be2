#pragma once
// Helpers of the window tests: answering modal dialogs, clicking grid rows
// and logging in through the program's own login.

#include "Settings.h"
#include "TestDb.h"
#include "UNILOGIN.h"
#include "grid/StringGrid.h"
#include "uniMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "ModalDialogs.h"

#include <functional>

namespace windowkit {

using testkit::onModal;

// The data row whose column `col` reads `text`; -1 when none does.
inline int rowOf(const StringGrid* grid, int col, const QString& text)
{
    for (int r = 1; r <= grid->lastDataRow(); ++r)
        if (grid->cells(col, r) == text)
            return r;
    return -1;
}

inline void clickRow(StringGrid* grid, int col, int row)
{
    grid->setCurrentCell(col, row);
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, grid->cellRect(col, row).center());
}

// The login reaches the test's database through setting.ini.
inline void useDatabase(const TestDb& db)
{
    settings::Write(settings::NetType, QStringLiteral("0"));
    settings::Write(settings::DataPath, db.address());
}

// Logs in through the real dialog; the main window is shown and started.
inline void logIn(TfrmMain& w, const QString& user, const QString& password)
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

} // namespace windowkit
