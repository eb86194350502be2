/*
 * Proposes unit prices and records customers and products that are not yet known. GetProductPrice
 * follows SysParas.PriceSource to either a price column of cqproduct or the newest matching line
 * of cqsalebill; GetLastPrice2 runs the same sales query on another column. Both quick saves lock
 * their table before the first look-up and hold one Transaction up to the commit. A DbError from a
 * look-up or the lock reaches the caller, while one from the write or commit gives false.
 */
#include "Prices.h"

#include "DbFaults.h"
#include "FuncLibCommon.h"
#include "KeptReadings.h"
#include "Lookups.h"
#include "Sql.h"
#include "SysParas.h"

#include <QStringList>

namespace {

// The price column a price-source or price-style text names, or empty.
QString priceColumn(const QString& source, bool withCost)
{
    // The result is put into SQL text as a column name, which cannot be bound, so only the fixed
    // names below may come out of here.
    if (source == QStringLiteral("出厂价"))
        return QStringLiteral("FFactoryPrice");
    // The cost price counts only when withCost is set, as it is for a customer's price style; as
    // the general price source it names no column.
    if (withCost && source == QStringLiteral("成本价"))
        return QStringLiteral("FCBPrice");
    // "销售价3" gives FSalePrice3; "销售价6" matches nothing and ends in the empty text.
    for (int i = 1; i <= 5; ++i) {
        if (source == QStringLiteral("销售价%1").arg(i))
            return QStringLiteral("FSalePrice%1").arg(i);
    }
    return QString();
}

QString productPrice(const QString& column, const QString& model, const QString& specification)
{
    // When several products share model and specification, the one with the lowest FModelID gives
    // the price.
    return FieldText(sql::scalar(
        QStringLiteral("SELECT %1 FROM cqproduct WHERE %2 AND %3 ORDER BY FModelID LIMIT 1")
            .arg(column, sql::ciEq(QStringLiteral("FXinghao"), QStringLiteral("model")),
                 sql::ciEq(QStringLiteral("FGuige"), QStringLiteral("spec"))),
        {{QStringLiteral("model"), funclib::text(model)}, {QStringLiteral("spec"), funclib::text(specification)}}));
}

// The latest positive value of `column` on a sales line of the product (and
// customer); void bills are no sale.
QString latestSalePrice(const QString& column, const QString& model, const QString& specification,
                        const QString* customer = nullptr)
{
    Binds b{{QStringLiteral("model"), funclib::text(model)}, {QStringLiteral("spec"), funclib::text(specification)}};
    QString byCustomer;
    // A null pointer means any customer. An empty name is still a condition, and :cs is bound only
    // when the clause that uses it is in the statement.
    if (customer) {
        byCustomer = QStringLiteral(" AND ") + sql::ciEq(QStringLiteral("fcs"), QStringLiteral("cs"));
        b.insert(QStringLiteral("cs"), funclib::text(*customer));
    }
    return FieldText(sql::scalar(QStringLiteral("SELECT %1 FROM cqsalebill WHERE %1 > 0 AND %2 AND %3%4 AND %5 "
                                                "ORDER BY FInterID DESC, FEntryID DESC LIMIT 1")
                                     .arg(column, sql::ciEq(QStringLiteral("fxinghao"), QStringLiteral("model")),
                                          sql::ciEq(QStringLiteral("fguige"), QStringLiteral("spec")), byCustomer,
                                          funclib::notVoid()),
                                 b));
}

} // namespace

QString GetProductPrice(const QString& model, const QString& specification, const QString& customer)
{
    const QString source = SysParas.PriceSource;
    const QString column = priceColumn(source, false);
    if (!column.isEmpty())
        return productPrice(column, model, specification);
    if (source == QStringLiteral("最近该产品售价"))
        return latestSalePrice(QStringLiteral("fprice"), model, specification);
    if (source == QStringLiteral("最近该客户售价"))
        return latestSalePrice(QStringLiteral("fprice"), model, specification, &customer);
    // Two steps: the customer's row names a price style, and the style names the product column.
    // With the style "销售价2" the price comes from FSalePrice2. Rows with FParentID 0 are classes,
    // not customers, and are left out.
    if (source == QStringLiteral("客户关联产品价格")) {
        const QString style = FieldText(sql::scalar(
            QStringLiteral("SELECT FPRICESTYLE FROM picuslink WHERE FParentID <> 0 AND %1 ORDER BY FItemID LIMIT 1")
                .arg(sql::ciEq(QStringLiteral("FName"), QStringLiteral("cs"))),
            {{QStringLiteral("cs"), funclib::text(customer)}}));
        const QString styleColumn = priceColumn(style, true);
        // An unknown customer or a style that names no column proposes nothing.
        return styleColumn.isEmpty() ? QString() : productPrice(styleColumn, model, specification);
    }
    return QString();
}

QString GetLastPrice2(const QString& model, const QString& specification)
{
    return latestSalePrice(QStringLiteral("fprice2"), model, specification);
}

bool SaveCustomerQuick(const QString& name, const QString& code, const QString& address, const QString& phone,
                       const QString& fax, const QString& contact)
{
    // Look-ups and the write under one write lock, so two machines saving
    // the same new customer at once record it once.
    Transaction t;
    t.lock(QStringLiteral("picuslink"));
    const Binds byName{{QStringLiteral("name"), name}};
    // If the name occurs more than once, the row with the lowest FItemID is the one refreshed.
    const QVariant existing = sql::scalar(
        QStringLiteral("SELECT FItemID FROM picuslink WHERE FParentID <> 0 AND %1 ORDER BY FItemID LIMIT 1")
            .arg(sql::ciEq(QStringLiteral("FName"), QStringLiteral("name"))),
        byName);

    if (existing.isValid()) {
        // Builds the SET list from the values that are filled in: with only phone and fax given it
        // reads "fphone = :fphone, ffax = :ffax". Name and code of a known row stay as they are.
        QStringList sets;
        Binds b{{QStringLiteral("id"), existing}};
        const auto keep = [&](const char* column, const QString& value) {
            if (value.trimmed().isEmpty())
                return; // an empty header value never wipes a stored one
            // The column name serves as the placeholder name too, so it must not be "id", which
            // the WHERE clause binds. Only the test above trims; the value is stored as given.
            const QString c = QString::fromLatin1(column);
            sets << QStringLiteral("%1 = :%1").arg(c);
            b.insert(c, value);
        };
        keep("faddress", address);
        keep("fphone", phone);
        keep("ffax", fax);
        keep("flinker", contact);
        // Nothing to refresh counts as success, and with nothing written there is nothing to
        // commit.
        if (sets.isEmpty())
            return true;
        try {
            sql::exec(
                QStringLiteral("UPDATE picuslink SET %1 WHERE FItemID = :id").arg(sets.join(QStringLiteral(", "))), b);
            t.commit();
        } catch (const DbError& e) {
            dbfault::passedOver(e);
            return false;
        }
        return true;
    }

    const QVariant cls = sql::scalar(QStringLiteral("SELECT MIN(FItemID) FROM picuslink WHERE FParentID = 0"));
    // MIN over no rows still returns one row, holding NULL, so a missing class shows in isNull and
    // not in isValid.
    if (cls.isNull() || cls.toLongLong() <= 0)
        return false;
    const QVariant lastIndex = sql::scalar(QStringLiteral("SELECT MAX(FIndex) FROM picuslink WHERE FParentID = :cls"),
                                           {{QStringLiteral("cls"), cls}});
    // Puts the customer last in the class: after a highest FIndex of 7 it gets 8, and the first
    // one in an empty class gets 1.
    const qint64 index = lastIndex.isNull() ? 1 : lastIndex.toLongLong() + 1;
    try {
        sql::exec(QStringLiteral("INSERT INTO picuslink (FParentID, FName, fbianma, faddress, fphone, ffax, flinker, "
                                 "FTYPE, fhide, findex) "
                                 "VALUES (:cls, :name, :code, :address, :phone, :fax, :contact, :type, 0, :findex)"),
                  {{QStringLiteral("cls"), cls.toLongLong()},
                   {QStringLiteral("name"), funclib::text(name)},
                   {QStringLiteral("code"), funclib::text(code)},
                   {QStringLiteral("address"), funclib::text(address)},
                   {QStringLiteral("phone"), funclib::text(phone)},
                   {QStringLiteral("fax"), funclib::text(fax)},
                   {QStringLiteral("contact"), funclib::text(contact)},
                   {QStringLiteral("type"), QStringLiteral("客户")},
                   {QStringLiteral("findex"), index}});
        // Runs on the transaction's own connection before the commit, so a DbError here makes the
        // save fail as the insert would.
        readings::FillMissing(t.db(), QStringLiteral("picuslink"));
        t.commit();
    } catch (const DbError& e) {
        dbfault::passedOver(e);
        return false;
    }
    return true;
}

// False covers a product that is already known as well as a failure, so a caller cannot take it as
// an error by itself.
bool SaveProductQuick(const QString& code, const QString& name, const QString& model, const QString& specification,
                      const QString& unit)
{
    const QString m = model.trimmed();
    const QString s = specification.trimmed();
    const QString c = code.trimmed();
    // One of the two is enough: a product with a model and no specification is accepted.
    if (m.isEmpty() && s.isEmpty())
        return false; // nothing to identify the product by

    Transaction t;
    t.lock(QStringLiteral("cqproduct"));
    // COALESCE makes a stored NULL equal to an empty text. Without it a known product with no
    // specification would never match, and each save would add it again.
    const QVariant known = sql::scalar(
        QStringLiteral("SELECT 1 FROM cqproduct WHERE UPPER(COALESCE(FXinghao, '')) = UPPER(:model) "
                       "AND UPPER(COALESCE(FGuige, '')) = UPPER(:spec) LIMIT 1"),
        {{QStringLiteral("model"), funclib::text(m)}, {QStringLiteral("spec"), funclib::text(s)}});
    if (known.isValid())
        return false;
    // An empty code is not looked up, so products without a code do not block one another.
    if (!c.isEmpty()) {
        const QVariant codeTaken = sql::scalar(QStringLiteral("SELECT 1 FROM cqproduct WHERE %1 LIMIT 1")
                                                   .arg(sql::ciEq(QStringLiteral("FBianma"), QStringLiteral("code"))),
                                               {{QStringLiteral("code"), c}});
        if (codeTaken.isValid())
            return false;
    }
    const QVariant cls = sql::scalar(QStringLiteral("SELECT MIN(FClassID) FROM cqproductclass"));
    if (cls.isNull() || cls.toLongLong() <= 0)
        return false;
    // Taken under the table lock, so no other machine can be given the same number before this row
    // is committed. The id is also needed below to name the new row.
    const qint64 id = t.nextKey(QStringLiteral("cqproduct"), QStringLiteral("FModelID"));
    try {
        sql::exec(
            QStringLiteral("INSERT INTO cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FHide, FUnit) "
                           "VALUES (:id, :cls, :code, :name, :model, :spec, 0, :unit)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("cls"), cls.toLongLong()},
             {QStringLiteral("code"), funclib::text(c)},
             {QStringLiteral("name"), funclib::text(name)},
             {QStringLiteral("model"), funclib::text(m)},
             {QStringLiteral("spec"), funclib::text(s)},
             {QStringLiteral("unit"), funclib::text(unit)}});
        readings::WriteRow(t.db(), QStringLiteral("cqproduct"), id);
        t.commit();
    } catch (const DbError& e) {
        dbfault::passedOver(e);
        return false;
    }
    return true;
}
