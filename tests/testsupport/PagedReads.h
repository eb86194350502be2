#pragma once
// A paged read held against the whole read of the same list. Callers check
// QTest::currentTestFailed() after each step: a failed comparison returns
// from the step only.
#include "NumberFormat.h"
#include "ReportRunner.h"
#include "Sql.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <utility>
#include <vector>

namespace pagedreads {

// Counts, while it lives, the statements whose text holds `mark`: a later
// read of a long list's page binds its keys as ":page_…".
struct PageReads {
    int count = 0;
    explicit PageReads(QLatin1String mark = QLatin1String(":page_"))
    {
        sql::setStatementObserver([this, mark](const QString& statement, const Binds&) {
            if (statement.contains(mark))
                ++count;
        });
    }
    PageReads(const PageReads&) = delete;
    PageReads& operator=(const PageReads&) = delete;
    ~PageReads() { sql::setStatementObserver({}); }
};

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

// What an export asks for: every row's cells `block` rows at a time, taken
// from `sequence` (blocks that cut bills and subtotal runs, rows out of the
// list's order as a sorted grid has them), each as the whole read gives it,
// and the other rows of the bills read with them too; the bills not read
// before are left unread.
inline void expectBlocksLeftUnread(const report::LazyTable& t, const report::Table& whole, const QList<int>& sequence,
                                   int block)
{
    const int rows = int(whole.rows.size());
    const int readBefore = t.rowsRead();
    const bool partial = t.partial();
    for (int first = 0; first < rows; first += block) {
        std::vector<int> asked;
        for (int r = first; r < std::min(rows, first + block); ++r)
            asked.push_back(sequence[r]);
        asked.push_back(rows); // past the end: no cells
        std::vector<std::pair<int, QStringList>> along;
        const std::vector<QStringList> cells = t.cellsLeftUnread(asked, &along);
        QCOMPARE(cells.size(), asked.size());
        // The other rows of the bills read: ascending, each the whole read's.
        for (size_t k = 0; k < along.size(); ++k) {
            QVERIFY(k == 0 || along[k - 1].first < along[k].first);
            QCOMPARE(along[k].second, whole.rows[along[k].first].cells);
        }
        for (size_t k = 0; k + 1 < asked.size(); ++k) {
            if (cells[k] != whole.rows[asked[k]].cells)
                QFAIL(qPrintable(QStringLiteral("row %1: \"%2\", expected \"%3\"")
                                     .arg(asked[k])
                                     .arg(cells[k].join(u'|'), whole.rows[asked[k]].cells.join(u'|'))));
        }
        QVERIFY(cells.back().isEmpty());
        QCOMPARE(t.rowsRead(), readBefore);
        QCOMPARE(t.partial(), partial);
    }
    QVERIFY(!t.changedSinceRun());
}

// The data rows of `t` add up to its footer, field by field, as the cells
// show them; the rows of the bills in `voidIds` (told by the `idField`
// cell) are listed but summed nowhere.
inline void expectLinesAddUpToFooter(const report::Table& t, const QString& idField, const QSet<QString>& voidIds)
{
    const int idAt = t.fieldIndex(idField);
    QVERIFY(idAt >= 0);
    const QStringList& footer = t.footer().cells;
    int summed = 0;
    for (int i = 0; i < footer.size(); ++i) {
        bool number = false;
        footer[i].toDouble(&number);
        if (!number)
            continue;
        double sum = 0;
        QString id;
        for (const report::Row& row : t.rows) {
            if (row.kind != report::Row::Kind::Data)
                continue;
            if (!row.cells[idAt].isEmpty())
                id = row.cells[idAt]; // a bill's further lines may leave it blank
            if (!voidIds.contains(id))
                sum += QString(row.cells[i]).remove(u',').toDouble();
        }
        QCOMPARE(QString::number(RoundHalfAway(sum, t.footerDecimals), 'f', t.footerDecimals), footer[i]);
        ++summed;
    }
    QVERIFY(summed > 0);
}

} // namespace pagedreads
