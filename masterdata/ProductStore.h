#pragma once
// One product row of cqproduct as the product editor reads, checks and
// writes it, and the product's photo. Values travel as the trimmed texts of
// the editor's boxes, keyed by column name.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace products {

// The columns the editor shows and writes, in the order of its insert.
const QStringList& EditorColumns();

// Columns stored as numbers: a blank box stores NULL, anything else must be
// a number.
bool IsNumberColumn(const QString& column);

struct ProductEntry {
    QMap<QString, QString> values; // column -> trimmed text

    QString value(const QString& column) const { return values.value(column); }
    void set(const QString& column, const QString& text) { values.insert(column, text.trimmed()); }
};

// A refused entry: the message and the column whose box takes the focus.
struct Refusal {
    QString message;
    QString column;
    bool refused() const { return !message.isEmpty(); }
};

// The entry checks before any lookup: model or specification, unit, then the
// numbers in the editor's order, each by the imports' figure check
// (ProductFigures): no number, a price or weight below zero, or past 12
// digits before the point is refused. Only figures the clerk typed are
// checked: a figure as `stored` holds it (LoadProduct of the product edited;
// empty for a new one) is saved again untouched. A blank pieces value
// becomes "0" in the entry first (the editor shows it), even when a later
// check refuses.
Refusal CheckEntry(ProductEntry& entry, const ProductEntry& stored = {});

// True when another product (not `modelId`; 0 for a new one) has the same
// model followed by specification, letter case ignored. Stored NULLs count
// as empty texts.
bool ModelTaken(const ProductEntry& entry, qint32 modelId);

// The barcode (letter case ignored) and the code (exactly) must not belong to
// another product; blank ones are not tested.
Refusal CheckUnique(const ProductEntry& entry, qint32 modelId);

// The texts as stored: minimum and maximum stock blank or "0" become "-1",
// blank pieces "0".
ProductEntry Normalised(const ProductEntry& entry);

// Writes a new product filed in `classId` (FModelID largest + 1, FIndex the
// largest in the class + 1) and returns its id; or updates `modelId` without
// touching its class, hidden flag and order. One transaction.
qint32 SaveProduct(const ProductEntry& entry, qint32 modelId, qint32 classId);

// The stored texts of a product (numbers as stored, NULL as ""); an empty
// entry when there is no such product.
ProductEntry LoadProduct(qint32 modelId);

// Deletes the product; bills that name it are not touched.
void DeleteProduct(qint32 modelId);

// The class a product is filed in and that class's name (0 and "" when the
// product does not exist; the name "" when the class is gone).
struct ProductClassRef {
    qint32 classId = 0;
    QString name;
};
ProductClassRef ProductClassOf(qint32 modelId);

// "name model specification" joined by single blanks, as questions and log
// memos name a product.
QString ProductDisplayName(qint32 modelId);

// The photo bytes, null when there is none.
QByteArray LoadProductPhoto(qint32 modelId);
// False when the product does not exist or the write failed.
bool SaveProductPhoto(qint32 modelId, const QByteArray& bytes);
void ClearProductPhoto(qint32 modelId);

// The unit names of cqunit in their order.
QStringList UnitNames();

// The captions that the layout "cqproduct" gives the link-property and memo
// boxes, keyed by the upper-cased column name (FLINKPROPERTY1, FMEMO7, ...).
// Rows with a blank caption or field, and other fields, give none.
QMap<QString, QString> FieldCaptions();

} // namespace products
