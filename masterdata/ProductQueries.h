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

// The select list of the layout (see masterlist::SelectList); a layout
// without rows selects FModelID alone.
QString GridFieldList();
QString GridFieldList(const QStringList& layoutFields);

// The shown products filed directly in one class, in their order.
Statement ClassProducts(const QString& fields, qint32 classId);

// Every word of the text must occur in at least one of name, code, barcode,
// model and specification (masterlist::BuildWordSearch), over all classes,
// ordered by model and then specification. An empty text for a blank search.
Statement SearchProducts(const QString& fields, const QString& text);

// Runs one of these statements; the rows are ready to be read.
QSqlQuery Run(const Statement& statement);

} // namespace products
