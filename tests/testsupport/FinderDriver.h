#pragma once
// Drives a finder window offscreen as a user does: shown, words typed into
// the search box, the search clicked, a kind chosen, a row double-clicked;
// and reads its grid by field name.

#include "GridLayouts.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

template <class Window>
struct FinderDriver {
    Window* w = new Window;
    FinderDriver()
    {
        w->resize(1000, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    ~FinderDriver() { delete w; }
    FinderDriver(const FinderDriver&) = delete;
    FinderDriver& operator=(const FinderDriver&) = delete;

    StringGrid& grid() const { return *w->advgrid; }
    int col(const char* field) const { return GetColIndex(grid(), QString::fromLatin1(field)); }
    QString cell(const char* field, int row) const { return grid().cells(col(field), row); }
    // The field's cells from the first data row to the footer row.
    QStringList column(const char* field) const
    {
        QStringList out;
        for (int r = 1; r < grid().rowCount(); ++r)
            out << cell(field, r);
        return out;
    }
    void search(const QString& words)
    {
        w->edcs->setEditText(QString());
        for (const QChar ch : words)
            QTest::sendKeyEvent(QTest::Click, w->edcs->lineEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::mouseClick(w->sbsearch, Qt::LeftButton);
    }
    // A kind picked in the kind box, which searches at once.
    void chooseKind(int index)
    {
        w->edtype->setCurrentIndex(index);
        emit w->edtype->activated(index);
    }
    void doubleClick(int row)
    {
        const QPoint p = grid().cellRect(col("fcs"), row).center();
        QTest::mouseClick(grid().view()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid().view()->viewport(), Qt::LeftButton, {}, p);
    }
};
