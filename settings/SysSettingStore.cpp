/*
 * Moves the settings between the window and the database. Two fixed lists steer it: SavedFields()
 * names the parameters that may be written, and CompanyColumns() ties each company edit to its
 * column. Company texts travel as a plain list matched by position, so loading, saving and the
 * window all depend on the order of CompanyColumns(). SaveSettings writes to the database first
 * and touches SysParas and the settings file only after the commit.
 */
#include "SysSettingStore.h"

#include "BillParas.h"
#include "Settings.h"
#include "Sql.h"
#include "SysParas.h"
#include "TemplateStore.h"

namespace syssetting {

const QStringList& SavedFields()
{
    // Split at single spaces, so each piece of the literal but the last has to end with one;
    // without it two names would run together and neither would be found by sysParamByField. The
    // spelling must match the keys of the values passed to SaveSettings.
    static const QStringList fields =
        QStringLiteral(
            "qtyround priceround jineround weighrround DefaultCS showdaxie tiaomastart xsdqslzy cgdqslzy cprepeathint "
            "savepanduan savehint GRCBZERO tiaomaweishu AutoNewBill AutoSaveCB AutoFillPrice AutoSaveJH AutoGetJH "
            "PriceSource SSHAUTO STHAUTO SSHAUTOPRICE STHAUTOPRICE CRKAUTO CTHAUTO CRKAUTOPRICE CTHAUTOPRICE PRICEZHEKOU "
            "SHOW5CUSPRICE DefRowCount CSINFOSOURCE AUTOSAVECSINFO AutoSearchDay SHOWMAINGG SHOWPHOTO AUTOBACKUP USESKIN "
            "SHOWWEIGHT BILLNODECIMAL BEGINBILLNO BILLNOSTYLE IFSHOW5PRICE ONLYMODULE GuigeToQty GuigeToQtyFG "
            "GuigeToQtyFM SHOWMAINLOGO REMSALEMEMO BILLSHOWSTYLE EJECTSTOCKINFO AUTOSAVEMODEL STOCKPRICEFROM "
            "AUTOHINTSKOUKUAN TUIDAOSUANFA GENERALORDERNO PRINTERNAME DEFAULTSHUILV TIAOMAINPUTQTY AUTOSAVEMEMO1 "
            "AUTOSAVEMEMO2 AUTOSAVEMEMO3 AUTOSAVEMEMO4 AUTOSAVEWULIU CBPRICEFROM AUTOCALQTY STOCKPRICETOP")
            .split(QLatin1Char(' '));
    return fields;
}

const QList<CompanyColumn>& CompanyColumns()
{
    // The position in this list is the index into the company texts. Moving a row moves the text
    // in LoadCompanyInfo and SaveSettings alike, but a caller with its own fixed indexes would
    // then mix up the columns.
    static const QList<CompanyColumn> cols = [] {
        const char* rows[][3] = {
            {"edCName", "公司名称:", "FCName"},
            {"edCAddress", "公司地址:", "FCAddress"},
            {"edCPhone", "联系电话:", "FCPhone"},
            {"edCFax", "传真号码:", "FCFax"},
            {"edCLinker", "联系人员:", "FCLinker"},
            {"edCPostCode", "邮政编码:", "FCPostCode"},
            {"edCMail", "电子邮件:", "FCMail"},
            {"edCHttp", "公司网址:", "FCHttp"},
            {"edCSimpleName", "公司简称:", "FCSimpleName"},
            {"edCSEnglishName", "英文名称:", "FCSEnglishName"},
            {"edCEnglishAddress", "英文地址:", "FCEnglishAddress"},
            {"edBank", "开户银行:", "FBank"},
            {"edAccount", "银行账号:", "FAccount"},
            {"edShuihao", "税务登记证号:", "FShuihao"},
        };
        QList<CompanyColumn> out;
        for (const auto& r : rows)
            out.append({QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
        return out;
    }();
    return cols;
}

QStringList LoadCompanyInfo()
{
    QStringList names;
    for (const CompanyColumn& c : CompanyColumns())
        names << c.column;
    // The column names come from the list above, never from input.
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT %1 FROM cqcompanyinfo WHERE FItemID = 1").arg(names.join(QLatin1Char(','))));
    QStringList out;
    const bool found = q.next();
    // Value i belongs to column i because the SELECT was joined from the same list. Without a row
    // the result still has one empty text for each column, so callers can index it without testing
    // its size.
    for (int i = 0; i < names.size(); ++i)
        out << (found ? q.value(i).toString() : QString());
    return out;
}

void SaveSettings(const QHash<QString, QString>& values, const QStringList& company)
{
    // Collects what was written, to be applied to memory later. It is declared outside the block
    // so that it outlives the transaction.
    QList<QPair<const SysParamDef*, QString>> written;
    {
        Transaction t;
        for (const QString& field : SavedFields()) {
            // A field missing from the map keeps its value in the database and in memory; one that
            // is present with an empty text is written as empty.
            if (!values.contains(field))
                continue;
            const SysParamDef* def = sysParamByField(field);
            if (!def)
                continue;
            const QString value = values.value(field);
            // The row is found by the caption of the parameter, not by its field name: fname holds
            // the captions.
            sql::exec(t.db(), QStringLiteral("UPDATE pisysparameter SET fparameter = :v WHERE fname = :n"),
                      {{QStringLiteral("v"), value}, {QStringLiteral("n"), def->caption}});
            written.append({def, value});
        }
        const QList<CompanyColumn>& cols = CompanyColumns();
        // Stops at the shorter of the two lists. With three texts only FCName, FCAddress and
        // FCPhone are written and the other columns stay as they are; an empty list leaves the
        // company row alone.
        for (int i = 0; i < cols.size() && i < company.size(); ++i) {
            sql::exec(t.db(), QStringLiteral("UPDATE cqcompanyinfo SET %1 = :v WHERE FItemID = 1").arg(cols[i].column),
                      {{QStringLiteral("v"), company[i].trimmed()}});
        }
        t.commit();
    }
    // Each definition carries a pointer to its member of SysParas, so one line serves all fields.
    // An exception before the commit skips this loop, and memory keeps the old values.
    for (const auto& w : written)
        SysParas.*(w.first->member) = w.second;
    // The file cannot be rolled back with the database, so it comes last.
    if (values.contains(QStringLiteral("USESKIN")))
        settings::Write(settings::DataUseSkin, values.value(QStringLiteral("USESKIN")));
}

QList<PrintParaRow> LoadShownPrintParas()
{
    QList<PrintParaRow> out;
    // FItemID settles the order of rows that share an FIndex, so the list does not change from one
    // load to the next.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FItemID, FName, FValue FROM cqprintpara WHERE FHide = 0 "
                                           "ORDER BY FIndex ASC, FItemID ASC"));
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

void DeletePrintPara(qint64 itemId)
{
    Transaction t;
    // Deleting an id that is already gone removes nothing and is no SQL error.
    sql::exec(t.db(), QStringLiteral("DELETE FROM cqprintpara WHERE FItemID = :id"), {{QStringLiteral("id"), itemId}});
    t.commit();
}

QStringList DeliveryTemplateNames()
{
    QStringList out;
    // Keeps the order in which LoadTemplateList returns the rows.
    for (const TemplateRow& r : templates::LoadTemplateList(kindid::DeliveryNote))
        out << r.fileName;
    return out;
}

} // namespace syssetting
