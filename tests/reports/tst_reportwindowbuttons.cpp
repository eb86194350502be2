// A report window's button cells without a database: a table of data,
// subtotal, empty-numbered and footer rows shown, "点击查看" on its button
// field, each pressed as a clerk presses it (a click on the cell, Space,
// Return or Enter on the current cell); only a data row with a number runs
// the handler, with its own row, and only from the button's column.

#include "GridLayouts.h"
#include "ReportWindow.h"
#include "RowButtons.h"
#include "grid/StringGrid.h"

#include <QPushButton>
#include <QTableView>
#include <QtTest>

using report::Row;

namespace {

const QString kButton = QStringLiteral("fbutton");

// Grid rows: 1 甲, 2 乙, 3 a subtotal, 4 a data row without a number, 5 the footer.
report::Table table()
{
    report::Table t;
    t.fields = {QStringLiteral("fcs"), QStringLiteral("famount"), kButton};
    const auto row = [](Row::Kind kind, const QString& number, const QString& name) {
        Row r;
        r.kind = kind;
        r.number = number;
        r.cells = {name, QStringLiteral("1.00"), QString()};
        return r;
    };
    t.rows = {row(Row::Kind::Data, QStringLiteral("1"), QStringLiteral("甲")),
              row(Row::Kind::Data, QStringLiteral("2"), QStringLiteral("乙")),
              row(Row::Kind::Subtotal, QString(), QStringLiteral("小计")),
              row(Row::Kind::Data, QString(), QString()),
              row(Row::Kind::Footer, QString(), QStringLiteral("合计"))};
    return t;
}

const QList<report::Column> kColumns = {{QStringLiteral("fcs"), QStringLiteral("客户"), report::Left, 80},
                                        {QStringLiteral("famount"), QStringLiteral("金额"), report::Right, 80},
                                        {kButton, QStringLiteral("明细"), report::Centre, 80}};

// A window showing the table with its buttons; pressed records each row the handler got.
struct ButtonWindow {
    ReportWindow w{ReportWindow::Options{}};
    QList<int> pressed;
    ButtonWindow()
    {
        rowbuttons::show(w);
        w.showTable(kColumns, table());
        made = w.addRowButtons(kButton, QStringLiteral("点击查看"), [this](int row) { pressed << row; });
    }
    StringGrid& grid() { return *w.advgrid; }
    int made = 0;
};

} // namespace

class TestReportWindowButtons : public QObject {
    Q_OBJECT
private slots:
    void onlyNumberedDataRowsHaveButtonsAndNoWidgets();
    void pressRunsTheHandlerOfItsRow_data();
    void pressRunsTheHandlerOfItsRow();
    void buttonsFollowTheirColumnAndGoWithTheNextSearch();
};

void TestReportWindowButtons::onlyNumberedDataRowsHaveButtonsAndNoWidgets()
{
    ButtonWindow b;
    QCOMPARE(b.made, 2);
    QStringList captions;
    for (int r = 1; r <= 5; ++r)
        captions << b.w.rowButton(kButton, r);
    QCOMPARE(captions, (QStringList{"点击查看", "点击查看", "", "", ""}));
    QVERIFY(b.w.rowButton(QStringLiteral("fcs"), 1).isEmpty());
    QVERIFY(b.grid().view()->viewport()->findChildren<QPushButton*>().isEmpty());
}

void TestReportWindowButtons::pressRunsTheHandlerOfItsRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("runs"); // the row the handler gets, 0: it does not run

    QTest::newRow("click, first row") << "click" << kButton << 1 << 1;
    QTest::newRow("click, second row") << "click" << kButton << 2 << 2;
    QTest::newRow("click, subtotal") << "click" << kButton << 3 << 0;
    QTest::newRow("click, row without number") << "click" << kButton << 4 << 0;
    QTest::newRow("click, another column") << "click" << QStringLiteral("fcs") << 1 << 0;
    QTest::newRow("click, footer") << "footer" << kButton << 5 << 0;
    QTest::newRow("right click") << "right" << kButton << 1 << 0;
    QTest::newRow("pressed on one, released on another") << "drag" << kButton << 1 << 0;
    QTest::newRow("Space") << "space" << kButton << 2 << 2;
    QTest::newRow("Return") << "return" << kButton << 1 << 1;
    QTest::newRow("Enter") << "enter" << kButton << 2 << 2;
    QTest::newRow("Space, subtotal") << "space" << kButton << 3 << 0;
    QTest::newRow("Return, row without number") << "return" << kButton << 4 << 0;
    QTest::newRow("Return, another column") << "return" << QStringLiteral("famount") << 1 << 0;
    QTest::newRow("Shift+Space") << "shift space" << kButton << 1 << 0;
}

void TestReportWindowButtons::pressRunsTheHandlerOfItsRow()
{
    QFETCH(QString, how);
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(int, runs);
    ButtonWindow b;
    StringGrid& g = b.grid();
    QWidget* viewport = g.view()->viewport();
    const QPoint at = rowbuttons::cellCentre(g, field, row);
    if (how == "click")
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    else if (how == "right")
        QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    else if (how == "footer")
        QTest::mouseClick(g.footerWidget(), Qt::LeftButton, {}, g.footerCellRect(GetColIndex(g, field)).center());
    else if (how == "drag") {
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowbuttons::cellCentre(g, field, row + 1));
    } else if (how == "space")
        rowbuttons::typeOn(g, field, row, Qt::Key_Space);
    else if (how == "return")
        rowbuttons::typeOn(g, field, row, Qt::Key_Return);
    else if (how == "enter")
        rowbuttons::typeOn(g, field, row, Qt::Key_Enter, Qt::KeypadModifier);
    else if (how == "shift space")
        rowbuttons::typeOn(g, field, row, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(b.pressed, runs ? QList<int>{runs} : QList<int>{});
}

void TestReportWindowButtons::buttonsFollowTheirColumnAndGoWithTheNextSearch()
{
    ButtonWindow b;
    StringGrid& g = b.grid();
    // The user drags the button column to the front: the buttons go along.
    g.moveColumn(GetColIndex(g, kButton), 1);
    QCOMPARE(GetColIndex(g, kButton), 1);
    QVERIFY(g.cellButton(3, 1).isEmpty());
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, g.cellRect(3, 1).center());
    QVERIFY(b.pressed.isEmpty());
    rowbuttons::click(g, kButton, 2);
    QCOMPARE(b.pressed, QList<int>{2});
    // A new search lists its rows without the last search's buttons.
    b.w.showTable(kColumns, table());
    QVERIFY(b.w.rowButton(kButton, 1).isEmpty());
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, rowbuttons::cellCentre(g, kButton, 1));
    QCOMPARE(b.pressed, QList<int>{2});
}

QTEST_MAIN(TestReportWindowButtons)
#include "tst_reportwindowbuttons.moc"
