#include "SheetImport.h"

#include "KeptReadings.h"
#include "Lookups.h"
#include "NumberText.h"
#include "ProductFigures.h"
#include "Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace sheetimport {

namespace {

const QString kImportFailed = QStringLiteral("导入过程中处理表格时出现问题，请检查表格是否按要求进行了调整。\n"
                                             "注意：红字颜色标示的行和列可能存在问题。");
const QString kPriceFailed = QStringLiteral("批量更新过程出现问题，请检查表格是否按要求进行了调整。\n"
                                            "注意：红字颜色标示部分存在问题。");

// Never a null text: an empty cell is stored, and compared, as an empty
// text, not as NULL.
QString cell(const QStringList& row, int col)
{
    const QString t = row.value(col).trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

// What a product column holds and how a cell becomes its value.
enum class Kind { Text, Number, StockLimit, Pieces };
struct ProductColumn {
    const char* title;
    const char* field;
    Kind kind;
};

const QList<ProductColumn>& productColumns()
{
    static const QList<ProductColumn> cols = [] {
        QList<ProductColumn> c{{"产品编码", "FBianma", Kind::Text},
                               {"条形码", "ftiaoma", Kind::Text},
                               {"产品名称", "FName", Kind::Text},
                               {"型号", "FXinghao", Kind::Text},
                               {"规格", "FGuige", Kind::Text},
                               {"单位", "FUnit", Kind::Text},
                               {"单重", "FWeight", Kind::Number},
                               {"最大库存", "FMaxStock", Kind::StockLimit},
                               {"最小库存", "FMinStock", Kind::StockLimit},
                               {"出厂价", "FFactoryPrice", Kind::Number},
                               {"成本价", "FCBPrice", Kind::Number}};
        static const char* const sale[] = {"FSalePrice1", "FSalePrice2", "FSalePrice3", "FSalePrice4", "FSalePrice5"};
        static const char* const saleTitle[] = {"销售价1", "销售价2", "销售价3", "销售价4", "销售价5"};
        for (int i = 0; i < 5; ++i)
            c.append({saleTitle[i], sale[i], Kind::Number});
        static QByteArray memoTitles[20], memoFields[20];
        for (int i = 0; i < 20; ++i) {
            memoTitles[i] = QStringLiteral("备注%1").arg(i + 1).toUtf8();
            memoFields[i] = QStringLiteral("FMemo%1").arg(i + 1).toUtf8();
            c.append({memoTitles[i].constData(), memoFields[i].constData(), Kind::Text});
        }
        c.append({"件数", "FJIANQTY", Kind::Pieces});
        return c;
    }();
    return cols;
}

struct PriceColumn {
    const char* title;
    const char* field;
    bool asText; // a text column of the schema keeps the cell as typed
};

const QList<PriceColumn>& priceColumns()
{
    static const QList<PriceColumn> cols{
        {"出厂价", "FFactoryPrice", false}, {"存货价格", "FStockPrice", true}, {"采购进货价", "FProcurePrice", false},
        {"销售成本价", "FCBPrice", false},  {"销售价1", "FSalePrice1", false}, {"销售价2", "FSalePrice2", false},
        {"销售价3", "FSalePrice3", false},  {"销售价4", "FSalePrice4", false}, {"销售价5", "FSalePrice5", false}};
    return cols;
}

QVariant numberOf(const QString& text)
{
    return IsNumeric(text) ? QVariant(numbertext::Parse(text)) : QVariant();
}

void report(const Progress& progress, int done, int total)
{
    if (progress)
        progress(done, total);
}

// The workbook's number of data row `i`: the row-number cell's, where the
// window wrote it on loading the sheet, else the number the row has under
// titles on the workbook's first row (data row 0 is row 2).
int sheetRow(const Rows& rows, int i)
{
    bool ok = false;
    const int n = rows.value(i).value(0).trimmed().toInt(&ok);
    return ok && n > 0 ? n : i + 2;
}

// Data rows as the workbook numbers them, a long list cut short.
QString rowList(const Rows& sheet, const QList<int>& rows)
{
    constexpr int kShown = 10;
    QStringList shown;
    for (int i = 0; i < rows.size() && i < kShown; ++i)
        shown << QString::number(sheetRow(sheet, rows[i]));
    QString text = QStringLiteral("第") + shown.join(QStringLiteral("、")) + QStringLiteral("行");
    if (rows.size() > kShown)
        text += QStringLiteral("等%1行").arg(rows.size());
    return text;
}

// "第2、5行：商户名称为空（红色标注）" for the rows given, else nothing.
QString rowsLine(const Rows& sheet, const QList<int>& rows, const QString& cause, Mark mark)
{
    if (rows.isEmpty())
        return {};
    return QStringLiteral("\n") + rowList(sheet, rows) + QStringLiteral("：") + cause
           + (mark == Mark::Red ? QStringLiteral("（红色标注）") : QStringLiteral("（蓝色标注）"));
}

// A figure a price, weight or stock column can hold, by the check the
// product editor makes too. The cause, or "" when sane.
QString figureProblem(const QString& text, bool signedAllowed)
{
    return products::FigureFaultText(products::CheckFigure(text, signedAllowed));
}

// Figure problems of the cells of a sheet, one line each, a long list cut
// short.
class FigureLines {
public:
    explicit FigureLines(const Rows& sheet) : m_sheet(sheet) {}
    void add(int row, const QString& title, const QString& cause)
    {
        ++m_count;
        if (m_count <= kShown)
            m_text += QStringLiteral("\n第%1行【%2】：%3").arg(sheetRow(m_sheet, row)).arg(title, cause);
    }
    bool isEmpty() const { return m_count == 0; }
    QString text() const { return m_count > kShown ? m_text + QStringLiteral("\n……共%1处").arg(m_count) : m_text; }

private:
    static constexpr int kShown = 20;
    const Rows& m_sheet;
    int m_count = 0;
    QString m_text;
};

} // namespace

const QStringList& CustomerTitles()
{
    static const QStringList t{QStringLiteral("商户名称"), QStringLiteral("商户地址"), QStringLiteral("商户电话"),
                               QStringLiteral("商户传真"), QStringLiteral("联系人"),   QStringLiteral("联系人电话"),
                               QStringLiteral("商户类型")};
    return t;
}

const QStringList& CustomerHints()
{
    static const QStringList h{
        QStringLiteral("必录项"), {}, {}, {}, {}, {}, QStringLiteral("必录项。取值:客户,供应商")};
    return h;
}

const QStringList& ProductTitles()
{
    static const QStringList t = [] {
        QStringList out;
        for (const ProductColumn& c : productColumns())
            out << QString::fromUtf8(c.title);
        return out;
    }();
    return t;
}

const QStringList& ProductHints()
{
    static const QStringList h = [] {
        QStringList out;
        for (int i = 0; i < productColumns().size(); ++i)
            out << (i == 3 || i == 4 ? QStringLiteral("必录项") : QString());
        return out;
    }();
    return h;
}

const QStringList& PriceTitles()
{
    static const QStringList t = [] {
        QStringList out{QStringLiteral("型号"), QStringLiteral("规格")};
        for (const PriceColumn& c : priceColumns())
            out << QString::fromUtf8(c.title);
        return out;
    }();
    return t;
}

Rows PlaceUnderTitles(const Rows& usedRange, const QStringList& titles)
{
    if (usedRange.isEmpty() || titles.isEmpty() || usedRange.first().value(0).trimmed() != titles.first())
        return usedRange;
    Rows out;
    out.reserve(usedRange.size());
    for (const QStringList& r : usedRange)
        out << (QStringList{QString()} + r);
    return out;
}

namespace {

// Texts a clerk types into the product editor, and figures, fall far short.
constexpr int kProductTextLimit = 100;
constexpr int kProductMemoLimit = 255;
constexpr int kProductFigureLimit = 30;

// The cells longer than their column's limit, one line each, a long list
// cut short; "" when there are none.
QString overlongCells(const Rows& placed, qint64 firstRow, const QStringList& titles, const QList<int>& limits)
{
    constexpr int kShown = 20;
    QStringList lines;
    int count = 0;
    for (int r = 0; r < placed.size(); ++r) {
        for (int c = 0; c < placed[r].size(); ++c) {
            const bool titled = c >= 1 && c <= titles.size();
            // The grid writes its own row numbers and titles over these.
            if ((r >= 1 && c == 0) || (r == 0 && titled))
                continue;
            const int limit = titled && c <= limits.size() ? limits[c - 1] : kSheetCellLimit;
            const qsizetype length = placed[r][c].size();
            if (length <= limit)
                continue;
            if (++count > kShown)
                continue;
            const QString column = titled ? titles[c - 1] : QStringLiteral("第%1列").arg(c);
            lines << QStringLiteral("第%1行【%2】：%3个字符，最多%4个")
                         .arg(firstRow + r)
                         .arg(column)
                         .arg(length)
                         .arg(limit);
        }
    }
    if (count == 0)
        return {};
    QString text = QStringLiteral("表格中有内容过长的单元格，没有导入任何数据，请检查：\n") + lines.join(u'\n');
    if (count > kShown)
        text += QStringLiteral("\n……共%1处").arg(count);
    return text;
}

bool isHintRow(const QStringList& row, const QStringList& hints)
{
    for (int c = 0; c < hints.size(); ++c) {
        if (row.value(c + 1).trimmed() != hints[c].trimmed())
            return false;
    }
    return true;
}

} // namespace

SheetRules ProductSheetRules()
{
    SheetRules rules;
    rules.hintRow = ProductHints();
    for (const ProductColumn& c : productColumns()) {
        const bool memo = QByteArray(c.field).startsWith("FMemo");
        rules.cellLimits << (c.kind != Kind::Text ? kProductFigureLimit
                             : memo               ? kProductMemoLimit
                                                  : kProductTextLimit);
    }
    return rules;
}

GridSheet SheetForGrid(const Rows& usedRange, qint64 firstRow, const QStringList& titles, const SheetRules& rules)
{
    GridSheet out;
    const Rows placed = PlaceUnderTitles(usedRange, titles);
    if (!rules.cellLimits.isEmpty()) {
        out.refusal = overlongCells(placed, firstRow, titles, rules.cellLimits);
        if (!out.refusal.isEmpty())
            return out;
    }
    out.rows.reserve(placed.size());
    for (int r = 0; r < placed.size(); ++r) {
        QStringList row = placed[r];
        if (r >= 1) {
            if (!rules.hintRow.isEmpty() && isHintRow(row, rules.hintRow))
                continue;
            if (row.isEmpty())
                row << QString();
            // Deleting rows in the grid keeps every row's number.
            row[0] = QString::number(firstRow + r);
        }
        out.rows << row;
    }
    return out;
}

QColor ColorOf(Mark m)
{
    switch (m) {
    case Mark::Blue:
        return QColor(Qt::blue);
    case Mark::Red:
        return QColor(Qt::red);
    case Mark::White:
        break;
    }
    return QColor(Qt::white);
}

Outcome ImportCustomers(const Rows& rows, qint64 classId, const QString& className, const Progress& progress)
{
    Outcome out;
    const int n = int(rows.size());
    Transaction tx;
    // Names: empty (a blank, a no-break or ideographic space, a formula
    // the sheet kept no value of), stored already (class rows too), or
    // twice in the sheet.
    QHash<QString, int> seen;
    for (int i = 0; i < n; ++i)
        seen[cell(rows[i], 1).toUpper()] += 1;
    QList<int> empty, stored, twice;
    for (int i = 0; i < n; ++i) {
        const QString name = cell(rows[i], 1);
        Mark m = Mark::White;
        if (name.isEmpty()) {
            m = Mark::Red;
            empty << i;
        } else if (GetRecordCountOf(QStringLiteral("picuslink"), QStringLiteral("FItemID"),
                                    QStringLiteral(" where ") + sql::ciEq(QStringLiteral("FName"), QStringLiteral("n")),
                                    {{QStringLiteral("n"), name}})
                   > 0) {
            m = Mark::Blue;
            stored << i;
        } else if (seen.value(name.toUpper()) > 1) {
            m = Mark::Blue;
            twice << i;
        }
        out.marks << CellMark{kWholeRow, i + 1, Mark::White} << CellMark{1, i + 1, m};
        report(progress, i + 1, n);
    }
    if (!empty.isEmpty() || !stored.isEmpty() || !twice.isEmpty()) {
        out.kind = Outcome::Refused;
        const bool repeated = !stored.isEmpty() || !twice.isEmpty();
        out.message = !repeated         ? QStringLiteral("商户名称不能为空，请检查！")
                      : empty.isEmpty() ? QStringLiteral("商户名称有重复，请检查！")
                                        : QStringLiteral("商户名称为空或有重复，请检查！");
        out.message += rowsLine(rows, empty, QStringLiteral("商户名称为空"), Mark::Red)
                       + rowsLine(rows, stored, QStringLiteral("该商户已经存在"), Mark::Blue)
                       + rowsLine(rows, twice, QStringLiteral("商户名称在表格中重复"), Mark::Blue);
        return out;
    }
    QList<int> badType;
    for (int i = 0; i < n; ++i) {
        const QString type = cell(rows[i], 7);
        const bool blue = type != QStringLiteral("客户") && type != QStringLiteral("供应商");
        out.marks << CellMark{7, i + 1, blue ? Mark::Blue : Mark::White};
        if (blue)
            badType << i;
        report(progress, i + 1, n);
    }
    if (!badType.isEmpty()) {
        out.kind = Outcome::Refused;
        out.message = QStringLiteral("商户类型必须录入，且必须是“客户”或“供应商”，请检查！")
                      + rowsLine(rows, badType, QStringLiteral("商户类型为空或不对"), Mark::Blue);
        return out;
    }
    try {
        qint64 index = sql::scalar(QStringLiteral("select max(FIndex) from picuslink where FParentID = :p"),
                                   {{QStringLiteral("p"), classId}})
                           .toLongLong();
        for (int i = 0; i < n; ++i) {
            const QStringList& r = rows[i];
            sql::exec(
                QStringLiteral("insert into picuslink (FParentID, FName, faddress, fphone, ffax, flinker, "
                               "flinkerphone, FTYPE, FIndex, fhide) values (:p, :n, :a, :ph, :fx, :l, :lp, :t, :i, 0)"),
                {{QStringLiteral("p"), classId},
                 {QStringLiteral("n"), cell(r, 1)},
                 {QStringLiteral("a"), cell(r, 2)},
                 {QStringLiteral("ph"), cell(r, 3)},
                 {QStringLiteral("fx"), cell(r, 4)},
                 {QStringLiteral("l"), cell(r, 5)},
                 {QStringLiteral("lp"), cell(r, 6)},
                 {QStringLiteral("t"), cell(r, 7)},
                 {QStringLiteral("i"), ++index}});
            report(progress, i + 1, n);
        }
        readings::FillMissing(tx.db(), QStringLiteral("picuslink"));
        tx.commit();
    } catch (const DbError&) {
        out.kind = Outcome::Failed;
        out.message = kImportFailed;
        return out;
    }
    out.count = n;
    out.message = QStringLiteral("在商户分类【") + className + QStringLiteral("】下成功导入了【") + QString::number(n)
                  + QStringLiteral("】个商户。");
    return out;
}

namespace {

// Marks each row's model and specification: red (the row number and both
// cells) when both are empty, blue when a stored product or another row of
// the sheet has them; each cause's line added to `problems`.
void markProductKeys(const Rows& rows, Outcome& out, QStringList& headers, QString& problems, const Progress& progress)
{
    const int n = int(rows.size());
    // Model followed by specification, as the stored products join them;
    // read once, since the sheet may hold thousands of rows.
    QSet<QString> stored;
    {
        QSqlQuery q = sql::exec(QStringLiteral("select FXinghao, FGuige from cqproduct"));
        while (q.next())
            stored.insert((q.value(0).toString() + q.value(1).toString()).toUpper());
    }
    QHash<QString, int> seen;
    for (int i = 0; i < n; ++i)
        seen[(cell(rows[i], 4) + cell(rows[i], 5)).toUpper()] += 1;
    QList<int> empty, existing, twice;
    for (int i = 0; i < n; ++i) {
        const QString key = (cell(rows[i], 4) + cell(rows[i], 5)).toUpper();
        Mark m = Mark::White;
        if (key.isEmpty()) {
            m = Mark::Red;
            empty << i;
        } else if (stored.contains(key)) {
            m = Mark::Blue;
            existing << i;
        } else if (seen.value(key) > 1) {
            m = Mark::Blue;
            twice << i;
        }
        // The row-number column is out of sight: the whole row shows the
        // mark, its model and specification too.
        out.marks << CellMark{kWholeRow, i + 1, m} << CellMark{4, i + 1, m} << CellMark{5, i + 1, m};
        report(progress, i + 1, n);
    }
    if (!empty.isEmpty())
        headers << QStringLiteral("产品名称和规格信息不完整，请检查！");
    if (!existing.isEmpty() || !twice.isEmpty())
        headers << QStringLiteral("产品名称+规格有重复，请检查！");
    problems += rowsLine(rows, empty, QStringLiteral("型号和规格都没有填写"), Mark::Red)
                + rowsLine(rows, existing, QStringLiteral("该产品已经存在"), Mark::Blue)
                + rowsLine(rows, twice, QStringLiteral("型号+规格在表格中重复"), Mark::Blue);
}

// Marks the figures of prices, weight, stock limits and piece count that
// would not be stored as typed: no number (a price or the weight), below
// zero (a price or the weight) or past 12 digits before the point. Stock
// limits and the piece count that hold no number keep their fallbacks.
void markProductNumbers(const Rows& rows, Outcome& out, QStringList& headers, QString& problems)
{
    const QList<ProductColumn>& cols = productColumns();
    FigureLines lines(rows);
    for (int i = 0; i < int(rows.size()); ++i) {
        for (int c = 0; c < cols.size(); ++c) {
            if (cols[c].kind == Kind::Text)
                continue;
            const QString text = cell(rows[i], c + 1);
            QString cause;
            if (!text.isEmpty() && (cols[c].kind == Kind::Number || IsNumeric(text)))
                cause = figureProblem(text, cols[c].kind != Kind::Number);
            out.marks << CellMark{c + 1, i + 1, cause.isEmpty() ? Mark::White : Mark::Red};
            if (!cause.isEmpty())
                lines.add(i, QString::fromUtf8(cols[c].title), cause);
        }
    }
    if (lines.isEmpty())
        return;
    headers << QStringLiteral("价格、单重等数字有误，请检查！");
    problems += lines.text();
}

// The statement that stores one product: key, class, the sheet's columns as
// :c0.., index.
QString productInsert()
{
    const QList<ProductColumn>& cols = productColumns();
    QStringList fields{QStringLiteral("FModelID"), QStringLiteral("FClassID")};
    QStringList params{QStringLiteral(":p0"), QStringLiteral(":p1")};
    for (int c = 0; c < cols.size(); ++c) {
        fields << QString::fromUtf8(cols[c].field);
        params << QStringLiteral(":c%1").arg(c);
    }
    fields << QStringLiteral("FIndex") << QStringLiteral("FHide");
    params << QStringLiteral(":p2") << QStringLiteral("0");
    return QStringLiteral("insert into cqproduct (%1) values (%2)")
        .arg(fields.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

// The values of a row's cells for productInsert(), added to `b`.
void bindProductCells(const QStringList& row, Binds& b)
{
    const QList<ProductColumn>& cols = productColumns();
    for (int c = 0; c < cols.size(); ++c) {
        const QString text = cell(row, c + 1);
        QVariant v;
        switch (cols[c].kind) {
        case Kind::Text:
            v = text;
            break;
        case Kind::Number:
            v = text.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : numberOf(text);
            break;
        case Kind::StockLimit:
            v = IsNumeric(text) ? numberOf(text) : QVariant(-1.0);
            break;
        case Kind::Pieces:
            v = IsNumeric(text) ? numberOf(text) : QVariant(0.0);
            break;
        }
        b.insert(QStringLiteral("c%1").arg(c), v);
    }
}

} // namespace

Outcome ImportProducts(const Rows& rows, qint64 classId, const QString& className, const Progress& progress)
{
    Outcome out;
    const int n = int(rows.size());
    Transaction tx;
    // Every row's keys and figures are checked before anything is written,
    // so one refusal names every row to put right.
    QStringList headers;
    QString problems;
    markProductKeys(rows, out, headers, problems, progress);
    markProductNumbers(rows, out, headers, problems);
    if (!headers.isEmpty()) {
        out.kind = Outcome::Refused;
        out.message = (headers.size() == 1 ? headers.first() : QStringLiteral("表格中有以下问题，请检查！")) + problems;
        return out;
    }
    const QString insert = productInsert();
    try {
        qint64 id = tx.nextKey(QStringLiteral("cqproduct"), QStringLiteral("FModelID"));
        qint64 index = sql::scalar(QStringLiteral("select max(FIndex) from cqproduct where FClassID = :c"),
                                   {{QStringLiteral("c"), classId}})
                           .toLongLong();
        for (int i = 0; i < n; ++i) {
            Binds b{{QStringLiteral("p0"), id++}, {QStringLiteral("p1"), classId}, {QStringLiteral("p2"), ++index}};
            bindProductCells(rows[i], b);
            sql::exec(insert, b);
            report(progress, i + 1, n);
        }
        readings::FillMissing(tx.db(), QStringLiteral("cqproduct"));
        tx.commit();
    } catch (const DbError&) {
        out.kind = Outcome::Failed;
        out.message = kImportFailed;
        return out;
    }
    out.count = n;
    out.message = QStringLiteral("在产品分类【") + className + QStringLiteral("】下成功导入了【") + QString::number(n)
                  + QStringLiteral("】个规格。");
    return out;
}

Outcome UpdatePrices(const Rows& rows, const Progress& progress)
{
    Outcome out;
    const int n = int(rows.size());
    const QList<PriceColumn>& cols = priceColumns();
    const QString where = QStringLiteral(" where ") + sql::ciEq(QStringLiteral("FXinghao"), QStringLiteral("m"))
                          + QStringLiteral(" and ") + sql::ciEq(QStringLiteral("FGuige"), QStringLiteral("g"));
    bool red = false;
    int unmatched = 0;
    FigureLines figures(rows);
    try {
        Transaction tx;
        for (int i = 0; i < n; ++i) {
            const QStringList& r = rows[i];
            const QString model = cell(r, 1);
            const QString spec = cell(r, 2);
            report(progress, i + 1, n);
            if (model.isEmpty() && spec.isEmpty()) {
                out.marks << CellMark{1, i + 1, Mark::Red} << CellMark{2, i + 1, Mark::Red};
                red = true;
                continue;
            }
            // The whole row is checked first: a row with a bad price changes nothing.
            QList<int> filled;
            bool rowBad = false;
            for (int c = 0; c < cols.size(); ++c) {
                const QString text = cell(r, c + 3);
                if (text.isEmpty())
                    continue;
                if (const QString cause = figureProblem(text, false); !cause.isEmpty()) {
                    out.marks << CellMark{c + 3, i + 1, Mark::Red};
                    figures.add(i, QString::fromUtf8(cols[c].title), cause);
                    rowBad = true;
                    break;
                }
                filled << c;
            }
            if (rowBad) {
                red = true;
                continue;
            }
            const Binds keys{{QStringLiteral("m"), model}, {QStringLiteral("g"), spec}};
            if (GetRecordCountOf(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), where, keys) == 0) {
                out.marks << CellMark{1, i + 1, Mark::Blue} << CellMark{2, i + 1, Mark::Blue};
                ++unmatched;
                continue;
            }
            for (int c : filled) {
                const QString text = cell(r, c + 3);
                Binds b = keys;
                b.insert(QStringLiteral("v"), cols[c].asText ? QVariant(text) : numberOf(text));
                sql::exec(QStringLiteral("update cqproduct set %1 = :v").arg(QString::fromUtf8(cols[c].field)) + where,
                          b);
            }
            ++out.count;
        }
        tx.commit();
    } catch (const DbError&) {
        out.kind = Outcome::Failed;
        out.message = kPriceFailed;
        out.count = 0;
        return out;
    }
    out.message = red ? QStringLiteral("成功更新了【") + QString::number(out.count)
                            + QStringLiteral("】个物料的价格！更新过程有问题的以红色标注，请检查！")
                      : QStringLiteral("批量更新成功完成！更新了【") + QString::number(out.count)
                            + QStringLiteral("】个物料的价格！");
    out.message += figures.text();
    if (unmatched > 0)
        out.message += QStringLiteral("\n另有【") + QString::number(unmatched)
                       + QStringLiteral("】行没有找到对应的物料，已以蓝色标注。");
    return out;
}

} // namespace sheetimport
