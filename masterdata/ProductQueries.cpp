#include "ProductQueries.h"

#include "GridLayouts.h"
#include "Lookups.h"

namespace products {

namespace {

const QStringList kSearchColumns{QStringLiteral("FName"), QStringLiteral("FBianma"), QStringLiteral("ftiaoma"),
                                 QStringLiteral("FXinghao"), QStringLiteral("FGuige")};

// A word matches as typed: the LIKE wildcards inside it are escaped.
QString containsPattern(const QString& word)
{
    QString w = word;
    w.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    w.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    w.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}

} // namespace

QString GridFieldList(const QStringList& layoutFields)
{
    QStringList out;
    int unknown = 0;
    for (const QString& f : layoutFields) {
        const QString field = f.trimmed();
        if (sql::isKnownColumn(QStringLiteral("cqproduct"), field))
            out << field;
        else
            out << QStringLiteral("'' AS fnone%1").arg(++unknown);
    }
    if (out.isEmpty())
        out << QStringLiteral("FModelID");
    return out.join(QLatin1Char(','));
}

QString GridFieldList()
{
    return GridFieldList(gridlayouts::LayoutValues(kLayout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")));
}

Statement ClassProducts(const QString& fields, qint32 classId)
{
    return {QStringLiteral("select %1 from cqproduct where fhide=0 and FClassID=:class order by findex,FModelID asc")
                .arg(fields),
            {{QStringLiteral("class"), classId}}};
}

QStringList SearchWords(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return SplitBySpace(t);
}

Statement SearchProducts(const QString& fields, const QStringList& words)
{
    if (words.isEmpty())
        return {};
    Statement s;
    QStringList conditions;
    for (int i = 0; i < words.size(); ++i) {
        const QString param = QStringLiteral("w%1").arg(i);
        QStringList any;
        for (const QString& col : kSearchColumns)
            any << QStringLiteral("UPPER(%1) LIKE UPPER(:%2) ESCAPE '\\'").arg(col, param);
        conditions << QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
        s.binds.insert(param, containsPattern(words[i]));
    }
    s.text = QStringLiteral("select %1 from cqproduct where fhide=0 and %2 order by fxinghao asc,fguige asc,FModelID asc")
                 .arg(fields, conditions.join(QStringLiteral(" and ")));
    return s;
}

} // namespace products
