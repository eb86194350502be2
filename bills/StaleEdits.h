#pragma once
// The cell edits of a bill's lines whose arithmetic did not run: a look-up
// failed while the cell was committed (the database away), so the line's
// derived figures (its product's texts, price, weight, the totals) are
// those of before. They are run again, in the order typed, before the
// line's next edit and before a save, never stored stale. What the clerk
// typed on the line after an edit is kept over that edit's fills (a price
// typed after a code whose product could not be read stays the price).
//
// A line is followed by its model row (QPersistentModelIndex): it keeps its
// edits when lines above it are added, moved or deleted; a line deleted or
// a grid laid out anew takes its edits with it.

#include "LineArithmetic.h"
#include "LineValues.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <functional>

namespace bills {

class StaleEdits {
public:
    // A cell edit of `field` on a line: the kind's arithmetic.
    using Run = std::function<EditOutcome(LineValues& line, const QString& field)>;
    // The line of a model row.
    using LineAt = std::function<LineValues&(int row)>;

    // The edit of `field` on `line` (at `at`), after the line's stale edits.
    // An edit that throws stays stale with those typed after it, and the
    // failure is thrown on.
    EditOutcome edit(const QPersistentModelIndex& at, LineValues& line, const QString& field, const Run& run);

    // Every stale edit run again, lines in row order. The first line that
    // fails keeps its edits, `failedRow` gets its model row and the failure
    // is thrown on; the lines after it are not tried.
    void settle(const LineAt& lineAt, const Run& run, int* failedRow);

    // The line at model row `row` emptied: nothing of it is run again.
    void forget(int row);

    bool isEmpty() const;

private:
    struct Line {
        QPersistentModelIndex at;
        QStringList fields; // in the order typed, each once (its last)
    };
    // Runs `fields` on `line` in order; on a failure `*left` keeps the
    // edits from the failing one on.
    static EditOutcome replay(LineValues& line, const QStringList& fields, const Run& run, QStringList* left);
    void dropGone();

    QList<Line> m_lines;
};

} // namespace bills
