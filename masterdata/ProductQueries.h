#pragma once
// The statements that fill the product grids of the browser and the picker:
// the products of one class, and the search over several words. The select
// list is the grid layout "cqproduct" (its visible fields in order), so the
// query's j-th field lands under the layout's j-th caption.

#include "Sql.h"

#include <QString>
#include <QStringList>

namespace products {

// The layout every product grid is filled with.
inline const QString kLayout = QStringLiteral("cqproduct");

struct Statement {
    QString text;
    Binds binds;
};

// The select list of the layout. A field that is not a column of cqproduct
// keeps its place as an empty column, so the fields after it stay under
// their captions; a layout without rows selects FModelID alone.
QString GridFieldList();
QString GridFieldList(const QStringList& layoutFields);

// The shown products filed directly in one class, in their order.
Statement ClassProducts(const QString& fields, qint32 classId);

// The words of a search text: trimmed, split at blanks, runs of blanks count
// as one. No words for a blank text.
QStringList SearchWords(const QString& text);

// Every word must occur in at least one of name, code, barcode, model and
// specification (letter case ignored, "%" and "_" taken literally), over all
// classes, ordered by model and then specification. The words are bound,
// never written into the statement. An empty text for no words.
Statement SearchProducts(const QString& fields, const QStringList& words);

} // namespace products
