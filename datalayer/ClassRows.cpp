/*
 * Loads one level of a class tree from whichever table holds it. info supplies the table's name,
 * key column and optional columns, ClassRows builds the statement from them and turns the rows
 * into nodes in FIndex order. Deeper levels need another call with a returned FClassID as the
 * parent.
 */
#include "ClassRows.h"

#include "Sql.h"

#include <QSqlQuery>

namespace classtrees {

namespace {

struct TableInfo {
    const char* table;
    const char* key;
    bool hasHide;
    bool iconsFromRow; // the module tree takes its pictures from FICON1/FICON2
};

TableInfo info(ClassTable t)
{
    switch (t) {
    case ClassTable::Customer:
        return {"picuslink", "FItemID", true, false};
    case ClassTable::Linker:
        return {"piperlink", "FItemID", true, false};
    case ClassTable::Product:
        return {"cqproductclass", "FClassID", true, false};
    case ClassTable::Doc:
        return {"cq_doc_doc_class", "FClassID", false, false};
    case ClassTable::Module:
        return {"cq_Module", "FModuleID", false, true};
    }
    return {"", "", false, false};
}

} // namespace

QList<ClassNode> ClassRows(ClassTable table, qint32 parentId)
{
    const TableInfo ti = info(table);
    // Optional parts go in only where the table has the columns: Doc gets neither icons nor the
    // FHide filter, Customer gets "FHide = 0 AND ".
    const QString statement =
        QStringLiteral("SELECT %1 AS fkey, FParentID, FName%2 FROM %3 WHERE %4FParentID = :parent ORDER BY FIndex")
            .arg(QLatin1String(ti.key), ti.iconsFromRow ? QStringLiteral(", FICON1, FICON2") : QString(),
                 QLatin1String(ti.table), ti.hasHide ? QStringLiteral("FHide = 0 AND ") : QString());
    QSqlQuery q = sql::exec(statement, {{QStringLiteral("parent"), parentId}});
    QList<ClassNode> out;
    while (q.next()) {
        ClassNode n;
        // FClassID carries the table's own key, whether that column is FItemID, FClassID or
        // FModuleID.
        n.bases.FClassID = q.value(0).toInt();
        n.bases.FParentID = q.value(1).toInt();
        n.bases.FName = q.value(2).toString();
        n.bases.TableName = QString::fromLatin1(ti.table);
        if (ti.iconsFromRow) {
            // Columns 3 and 4 exist only when iconsFromRow added them to the statement.
            n.image = q.value(3).toInt();
            n.selectedImage = q.value(4).toInt();
        } else if (parentId == 0) {
            n.image = 0;
            n.selectedImage = 1;
        } else {
            n.image = 21;
            n.selectedImage = 22;
        }
        out.append(n);
    }
    return out;
}

} // namespace classtrees
