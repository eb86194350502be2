#pragma once
// A paged read held against the whole read of the same list. Callers check
// QTest::currentTestFailed() after each step: a failed comparison returns
// from the step only.
#include "ReportRunner.h"

#include <QRandomGenerator>
#include <QtTest>

namespace pagedreads {

// Kinds, numbers, colours and the footer are known before any later bill
// is read.
inline void expectKnownBeforeRead(const report::LazyTable& t, const report::Table& whole)
{
    const int rows = int(whole.rows.size());
    const int readFirst = t.rowsRead();
    for (int r = 0; r < rows; ++r) {
        QCOMPARE(int(t.kind(r)), int(whole.rows[r].kind));
        QCOMPARE(t.number(r), whole.rows[r].number);
        QCOMPARE(t.colour(r), whole.rows[r].colour);
    }
    QCOMPARE(t.cells(rows - 1), whole.footer().cells);
    QCOMPARE(t.rowsRead(), readFirst);
}

// Rows bottom-up (0), top-down (1) or at random (2, from `seed`).
inline QList<int> readingOrder(int rows, int order, quint32 seed)
{
    QList<int> sequence;
    for (int r = 0; r < rows; ++r)
        sequence << (order == 0 ? rows - 1 - r : r);
    if (order == 2) {
        QRandomGenerator rnd(seed);
        for (int i = rows - 1; i > 0; --i)
            sequence.swapItemsAt(i, int(rnd.bounded(i + 1)));
    }
    return sequence;
}

// Read in `sequence`, each row is the whole read's, and nothing is left
// unread or changed meanwhile.
inline void expectReadAsWhole(const report::LazyTable& t, const report::Table& whole, const QList<int>& sequence)
{
    for (int r : sequence)
        QCOMPARE(t.cells(r), whole.rows[r].cells);
    QVERIFY(!t.partial());
    QVERIFY(!t.changedSinceRun());
}

// Every row read afterwards, in `order` (as readingOrder gives it), is the
// whole read's, and so is the table then held.
inline void expectTheWholeTable(const report::LazyTable& t, const report::Table& whole, int order, quint32 seed)
{
    expectReadAsWhole(t, whole, readingOrder(int(whole.rows.size()), order, seed));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(report::Dump(t.table(), t.fields()), report::Dump(whole, whole.fields));
}

} // namespace pagedreads
