#pragma once
// Helpers of the window tests: answering modal dialogs and clicking grid
// rows (the login through the program's own dialog is MainLogin.h's).

#include "grid/StringGrid.h"
#include "uniMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include "MainLogin.h"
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

} // namespace windowkit
