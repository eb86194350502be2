/*
 * Builds the select statements behind the product grids as text plus binds, and runs them. A
 * caller takes the field list from GridFieldList, passes it to ClassProducts or SearchProducts and
 * hands the resulting Statement to Run. Field names are pasted into the SQL text, while the class
 * id travels as a bind.
 */
#include "ProductQueries.h"

#include "MasterListQuery.h"
#include "KeptReadings.h"

namespace products {

namespace {

const QStringList kSearchColumns{QStringLiteral("FName"), QStringLiteral("FBianma"), QStringLiteral("ftiaoma"),
                                 QStringLiteral("FXinghao"), QStringLiteral("FGuige")};

} // namespace

QString GridFieldList(const QStringList& layoutFields)
{
    if (layoutFields.isEmpty())
        return QStringLiteral("FModelID");
    return masterlist::SelectList(layoutFields);
}

QString GridFieldList()
{
    return GridFieldList(masterlist::LayoutFields(kLayout, QStringLiteral("cqproduct")));
}

Statement ClassProducts(const QString& fields, qint32 classId)
{
    // FModelID settles ties between equal findex values, so the rows keep one order from load to
    // load.
    return {QStringLiteral("select %1 from cqproduct where fhide=0 and FClassID=:class order by findex,FModelID asc")
                .arg(fields),
            {{QStringLiteral("class"), classId}}};
}

Statement SearchProducts(const QString& fields, const QString& text)
{
    const masterlist::WordSearch s = masterlist::BuildWordSearch(text, kSearchColumns);
    // Run executes whatever text it is given, so the caller must test for the empty one first.
    if (s.isEmpty())
        return {};
    // Models in pinyin order, by the reading kept beside them.
    return {QStringLiteral("select %1 from cqproduct where fhide=0 and %2 order by %3, fguige asc, FModelID asc")
                .arg(fields, s.condition, readings::ByReading(QStringLiteral("cqproduct"))),
            s.binds};
}

QSqlQuery Run(const Statement& statement)
{
    return sql::exec(statement.text, statement.binds);
}

} // namespace products
