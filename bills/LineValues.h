#pragma once
// One bill line seen by field name. The line arithmetic and the product
// entry read and write lines only through this, so the same steps run on the
// editor's grid row, on a document line in tests, imports and copies.
//
// A field the line does not have (a column the layout lacks) is neither read
// nor written: text() gives "", setText() does nothing.

#include <QString>

namespace bills {

class LineValues {
public:
    virtual ~LineValues() = default;
    virtual bool has(const QString& field) const = 0;
    virtual QString text(const QString& field) const = 0;
    virtual void setText(const QString& field, const QString& text) = 0;

    QString trimmed(const QString& field) const { return text(field).trimmed(); }
};

// The lines of a bill in order, each seen as LineValues; lines are numbered
// from 0. What totals and the product entry need of a grid or a document.
class LineTable {
public:
    virtual ~LineTable() = default;
    virtual int lineCount() const = 0;
    virtual bool has(const QString& field) const = 0;
    virtual QString text(int line, const QString& field) const = 0;
    // Appends one empty line at the end.
    virtual void appendLine() = 0;
    // The line as LineValues; valid until the table changes shape.
    virtual LineValues& line(int index) = 0;
};

} // namespace bills
