/*
 * Builds the default print templates in code, stores them in cq_doc_template and renews stored
 * rows that still hold an earlier default. Small helpers make fonts, controls, columns and
 * parameters; a bill function starts from base(), fills the page header, lays out the detail grid
 * and adds footers, measuring from the content width and the form's scale. letterhead() leaves the
 * header's height unset, so infoRows() has to follow it, and the grid is fitted after its columns
 * are added. DefaultTemplates() rebuilds the whole list on each call. RefreshDefaultTemplates()
 * matches stored rows to that list by name and by the SHA-256 of their text.
 */
#include "DefaultTemplates.h"

#include "BillParas.h"
#include "Sql.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

using namespace report;

// Amounts are grouped by thousands, so 1234.5 prints as 1,234.50. amountWidth() reserves room for
// the commas; a format with more digits or decimals needs a wider column there.
const QString kAmount = QStringLiteral("#,##0.00");
// No thousands separator here: 1234.5 prints as 1234.50. Unit prices use this format too, which is
// why they share quantityWidth() with the quantities.
const QString kQty = QStringLiteral("#0.00");

// Size is in points and is passed already multiplied by the form's scale; nothing here scales it.
// Callers that give no family get the body face, while titles and grid headers name the heavier
// one.
FontSpec font(double size, bool bold = false, const QString& family = QStringLiteral("宋体"))
{
    FontSpec f;
    f.family = family;
    f.size = size;
    f.bold = bold;
    return f;
}

// Position and size are in the paper's unit and relative to the band the control is added to, not
// to the page. Placeholders such as [#单据编号#] are stored as plain characters; nothing is looked up
// while the template is built.
Control text(const QString& t, double x, double y, double w, double h, Align a = Align::Left,
             const FontSpec& f = font(9))
{
    Control c;
    c.kind = Control::Kind::Text;
    c.text = t;
    c.rect = QRectF(x, y, w, h);
    c.align = a;
    c.font = f;
    return c;
}

// Only the name LOGOIMAGE and the box are set, no image data, so the name is what ties this
// control to a picture. Renaming it here would break that tie.
Control logo(double x, double y, double w, double h)
{
    Control c;
    c.kind = Control::Kind::Picture;
    c.name = QStringLiteral("LOGOIMAGE");
    c.rect = QRectF(x, y, w, h);
    return c;
}

// The value starts as the double 0.0, so a parameter nobody fills still holds a number that the
// amount format can print.
Parameter number(const QString& name)
{
    Parameter p;
    p.name = name;
    p.type = Parameter::Type::Number;
    p.value = 0.0;
    p.format = kAmount;
    return p;
}

// The type is left at the default of Parameter, unlike number(), and the value starts as an empty
// string.
Parameter textParameter(const QString& name)
{
    Parameter p;
    p.name = name;
    p.value = QString();
    return p;
}

// The parameters the program fills for a bill: capital words and, for
// delivery notes, the seven amounts.
QList<Parameter> billParameters(bool saleAmounts)
{
    // The capital words are present for both settings because totalsFooter() prints [#大写金额#]. The
    // names must match the placeholders in the templates character for character.
    QList<Parameter> out{textParameter(QStringLiteral("大写金额"))};
    if (saleAmounts) {
        for (const char* n : {"本单总金额", "客户应收额", "不含本单客户应收额", "上单总金额", "本次收款",
                              "不含本次收款客户应收额", "不含本次收款不含本单客户应收额"})
            out << number(QString::fromUtf8(n));
    }
    // The list holds one parameter without sale amounts and eight with them.
    return out;
}

// The field is the name looked up in the printed data and the caption is the heading shown, so the
// two may differ (表格备注 prints under 备注). The alignment also matters to fitColumns(), which picks
// the column to stretch by it: a text column left at the default Left is a candidate.
GridColumn column(const QString& field, const QString& caption, double width, Align a = Align::Left,
                  const QString& format = QString(), bool total = false)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    c.align = a;
    c.format = format;
    c.total = total;
    return c;
}

// Room for the widest figure a column prints at type `size` (points), bold
// in the totals row, with the cell's padding either side: amounts up to
// 99,999,999.99, quantities and prices up to 9999999.99. A figure cut to
// its tail reads as another figure; the engine shrinks one that does not
// fit, but the defaults print every figure in their own type.
double amountWidth(double size)
{
    // The 24 is the figure's room at 9 points and grows with the type, while the 2 of padding
    // stays fixed. At 9 points this gives 26; at the A4 form's 10.35 points it gives 27.6 + 2 =
    // 29.6.
    return 24.0 * size / 9 + 2;
}

double quantityWidth(double size)
{
    // Same rule as amountWidth() with a shorter figure: 21.5 at 9 points, 24.425 at 10.35.
    return 19.5 * size / 9 + 2;
}

// Fits the columns to the content width: the last text column takes what is
// left, so every template's grid fills its form exactly.
void fitColumns(DetailGrid& g, double width)
{
    // The sum includes the column about to be changed, so width - used is the slack to add to it.
    // With columns summing to 208 on a width of 225, a last text column of 30 becomes 47.
    double used = 0;
    for (const GridColumn& c : g.columns)
        used += c.width;
    // Searched from the right, since the remarks column normally stands last. Centred and
    // right-aligned columns are passed over, so figure columns keep the room reserved for them.
    // With no left-aligned column at all, nothing changes.
    for (qsizetype i = g.columns.size() - 1; i >= 0; --i) {
        if (g.columns[i].align == Align::Left) {
            // The slack is negative when the columns are too wide, and the text column then
            // shrinks. It stops at 8, and past that point the grid stays wider than the form.
            g.columns[i].width = qMax(8.0, g.columns[i].width + width - used);
            return;
        }
    }
}

// The head every default shares: logo, company name, address and contact
// line, the bill's title.
void letterhead(Band& b, double width, const QString& title, double scale)
{
    // The logo's box overlaps the full-width lines added after it. Those are centred over the
    // whole width, so they do not shift to make room for it. The three text lines end at 18 *
    // scale, and what follows in the band has to start below that.
    b.controls << logo(0, 0, 16 * scale, 12 * scale);
    b.controls << text(QStringLiteral("[#公司名称#]"), 0, 0, width, 7.5 * scale, Align::Center,
                       font(14 * scale, true, QStringLiteral("黑体")));
    b.controls << text(QStringLiteral("[#公司地址#]    [#联系方式#]"), 0, 7.5 * scale, width, 4.5 * scale,
                       Align::Center, font(8 * scale));
    b.controls << text(title, 0, 12 * scale, width, 6 * scale, Align::Center,
                       font(12 * scale, true, QStringLiteral("黑体")));
}

// One value of this type fixes both the sheet and the type size, so a bill function handed another
// form re-lays itself without further changes. All lengths are in millimetres.
struct Form {
    QSizeF paper;
    Orientation orientation;
    QMarginsF margins;
    double scale; // type and band sizes: 1 for the continuous forms, larger on A4
};

// The paper is given with its wide side first. Side margins of 8 leave 241 - 16 = 225 for the
// content.
Form continuous()
{
    return {QSizeF(241, 93), Orientation::Landscape, QMarginsF(8, 5, 8, 5), 1.0};
}

// Side margins of 15 leave 210 - 30 = 180 for the content, narrower than the continuous form
// although the type is larger. That is why saleBill() has to squeeze its text columns here.
Form a4()
{
    return {QSizeF(210, 297), Orientation::Portrait, QMarginsF(15, 15, 15, 15), 1.15};
}

// Gives a template its page, fonts and grid measures but no columns, bands or parameters; the
// caller adds those. The title set here names the template, and letterhead() prints the title
// separately, so callers pass it to both.
ReportTemplate base(const QString& title, const Form& f)
{
    ReportTemplate t;
    t.title = title;
    t.page.paper = f.paper;
    t.page.orientation = f.orientation;
    t.page.margins = f.margins;
    t.font = font(9 * f.scale);
    t.hasDetailGrid = true;
    t.detailGrid.headerHeight = 5 * f.scale;
    // Row heights follow the type: 5 on the continuous forms and 5.75 on A4 at scale 1.15.
    t.detailGrid.rowHeight = 5 * f.scale;
    t.detailGrid.font = font(9 * f.scale);
    t.detailGrid.headerFont = font(9 * f.scale, true, QStringLiteral("黑体"));
    return t;
}

// Three boxes of "label:[#field#]" per row under the letterhead.
void infoRows(Band& b, double width, double top, double scale, const QList<QStringList>& rows)
{
    const double h = 4.5 * scale;
    // The shares add up to the full width. The third box starts at 0.42 + 0.29 = 0.71 of it, the
    // same place where the bill functions put the bill number, so the two line up.
    const double widths[3] = {width * 0.42, width * 0.29, width * 0.29};
    for (int r = 0; r < rows.size(); ++r) {
        double x = 0;
        // A row may hold fewer than three texts, leaving the right side blank; a fourth or later
        // one is dropped without notice.
        for (int i = 0; i < rows[r].size() && i < 3; ++i) {
            b.controls << text(rows[r][i], x, top + r * h, widths[i], h, Align::Left, font(9 * scale));
            x += widths[i];
        }
    }
    // This sets the height of the whole band, not just of the rows, and replaces any earlier
    // value. Two rows from 18.5 at scale 1 give 18.5 + 9 + 1 = 28.5. Controls added to the band
    // afterwards must fit inside that.
    b.height = top + rows.size() * h + 1;
}

// The signature line and page number at the foot of every page.
void signatures(ReportTemplate& t, double width, double scale, const QString& signLine, bool copies)
{
    // Goes into the page footer, apart from the report footer that totalsFooter() fills, so either
    // can be called first.
    Band& f = t.pageFooter;
    f.controls << text(signLine, 0, 1, width * 0.84, 5 * scale, Align::Left, font(9 * scale));
    f.controls << text(QStringLiteral("第[#页码#]页 共[#总页数#]页"), width * 0.84, 1, width * 0.16, 5 * scale,
                       Align::Right, font(8 * scale));
    f.height = 1 + 5 * scale;
    // The line naming the copies is placed at the height reached so far, which must be read before
    // it is raised. At scale 1 the footer grows from 6 to 9.5. Its type and height are fixed and
    // do not follow the scale.
    if (copies) {
        f.controls << text(QStringLiteral("第一联(白):存根    第二联(红):客户    第三联(黄):回单"), 0, f.height, width,
                           3.5, Align::Left, font(7));
        f.height += 3.5;
    }
}

// Capital words and the bill total after the last line.
void totalsFooter(ReportTemplate& t, double width, double scale, bool withMemo)
{
    // Prints a placeholder that billParameters() supplies, so a template calling this has to set
    // those parameters as well. The words take 65 percent of the width, leaving the right of that
    // row free for saleBill() to put the bill amount.
    Band& b = t.reportFooter;
    const double h = 5 * scale;
    b.controls << text(QStringLiteral("合计金额(大写): [#大写金额#]"), 0, 0.5, width * 0.65, h, Align::Left,
                       font(9 * scale, true));
    b.height = 0.5 + h;
    // The memo row starts where the first one ends, so the height is raised only after placing it:
    // 5.5 without a memo and 10.5 with one, at scale 1.
    if (withMemo) {
        b.controls << text(QStringLiteral("备注: [#单据备注#]"), 0, b.height, width, h, Align::Left, font(9 * scale));
        b.height += h;
    }
}

// ---- delivery notes and returns (pntSaleBill) ---------------------------------

ReportTemplate saleBill(const QString& title, const Form& f, bool prices, const QString& dateCaption)
{
    // Serves delivery notes and returns, on either form, with or without prices. The date caption
    // changes with the kind, but the field stays 送货日期 for returns too.
    ReportTemplate t = base(title, f);
    const double w = t.page.contentRect().width();
    const double s = f.scale;
    letterhead(t.pageHeader, w, title, s);
    // Stands on the title's row, in the right 29 percent of the width, where the short centred
    // title leaves room.
    t.pageHeader.controls << text(QStringLiteral("单号: [#单据编号#]"), w * 0.71, 12 * s, w * 0.29, 6 * s, Align::Left,
                                  font(9 * s));
    infoRows(t.pageHeader, w, 18.5 * s, s,
             {{QStringLiteral("客户名称: [#客户名称#]"), QStringLiteral("联系人: [#客户联系人#]"),
               dateCaption + QStringLiteral(": [#送货日期#]")},
              {QStringLiteral("送货地址: [#送货地址#]"), QStringLiteral("联系电话: [#客户电话#]"),
               QStringLiteral("订单号码: [#订单号码#]")}});

    // The figures take the room their type needs; the text columns share
    // the rest in the proportions of the continuous form.
    const double type = t.detailGrid.font.size;
    // Figures are measured first because they may not shrink. At 9 points with prices this is 21.5
    // + 21.5 + 26 = 69; without prices just 21.5.
    const double figures = quantityWidth(type) + (prices ? quantityWidth(type) + amountWidth(type) : 0);
    // These are the unscaled widths of the six text columns below, 139 in all. Change a width
    // there and here together, or the proportions no longer fill the form.
    const double texts = 10 + 40 + 34 + 14 + 11 + 30;
    // Text columns shrink when short of room but never grow here. On the continuous form (225 -
    // 69) / 139 is above 1, so k is 1 and fitColumns() gives the spare 17 to the remarks. On A4
    // the figures need 78.45, so k = 101.55 / 139, about 0.73, and the columns already fill the
    // 180.
    const double k = std::min(1.0, (w - figures) / texts);
    DetailGrid& g = t.detailGrid;
    g.columns << column(QStringLiteral("序号"), QStringLiteral("序号"), 10 * k, Align::Center)
              << column(QStringLiteral("产品名称"), QStringLiteral("产品名称"), 40 * k)
              << column(QStringLiteral("规格"), QStringLiteral("规格"), 34 * k)
              << column(QStringLiteral("颜色"), QStringLiteral("颜色"), 14 * k)
              << column(QStringLiteral("单位"), QStringLiteral("单位"), 11 * k, Align::Center)
              << column(QStringLiteral("数量"), QStringLiteral("数量"), quantityWidth(type), Align::Right, kQty, true);
    // Added between quantity and remarks, so the remarks stay last and remain the column that
    // fitColumns() stretches. Unit prices are not flagged for the totals row, since a sum of
    // prices means nothing.
    if (prices)
        g.columns << column(QStringLiteral("单价"), QStringLiteral("单价"), quantityWidth(type), Align::Right, kQty)
                  << column(QStringLiteral("金额"), QStringLiteral("金额"), amountWidth(type), Align::Right, kAmount,
                            true);
    g.columns << column(QStringLiteral("表格备注"), QStringLiteral("备注"), 30 * k);
    fitColumns(g, w);

    // The seven amounts are declared even when no prices print, so a template without prices still
    // has the same parameter names at hand.
    t.parameters = billParameters(true);
    if (prices) {
        totalsFooter(t, w, s, true);
        // Shares the first row with the capital words, starting at the 65 percent where they end.
        // The footer's height already covers it.
        t.reportFooter.controls << text(QStringLiteral("本单金额: [#本单总金额#]"), w * 0.65, 0.5, w * 0.35, 5 * s,
                                        Align::Right, font(9 * s, true));
    } else {
        // Without prices totalsFooter() is not called, as it would print the amount in words. The
        // memo therefore takes the first row, and the height has to be set here by hand.
        t.reportFooter.controls << text(QStringLiteral("备注: [#单据备注#]"), 0, 0.5, w, 5 * s, Align::Left,
                                        font(9 * s));
        t.reportFooter.height = 0.5 + 5 * s;
    }
    // The copies line prints on the continuous form alone. Comparing doubles for equality works
    // because the scale is the literal 1.0 carried through unchanged; a continuous form with
    // another scale would lose the line.
    signatures(t, w, s,
               QStringLiteral("制单: [#制单人#]      送货人签字: ____________      收货人签字(盖章): ____________"),
               f.scale == 1.0);
    return t;
}

// ---- sales orders (pntOrderBill) and stock bills (pntStockBill) ----------------

ReportTemplate orderBill()
{
    // Fixed to the continuous form, so the scale is written as 1 and the figure widths are taken
    // at 9 points. Moving this bill to another form means replacing those constants, as saleBill()
    // does.
    const Form f = continuous();
    ReportTemplate t = base(QStringLiteral("销售订单"), f);
    const double w = t.page.contentRect().width();
    letterhead(t.pageHeader, w, QStringLiteral("销售订单"), 1);
    t.pageHeader.controls << text(QStringLiteral("单号: [#单据编号#]"), w * 0.71, 12, w * 0.29, 6);
    infoRows(t.pageHeader, w, 18.5, 1,
             {{QStringLiteral("客户名称: [#客户名称#]"), QStringLiteral("合同号码: [#合同号码#]"),
               QStringLiteral("订单日期: [#订单日期#]")},
              {QStringLiteral("送货地址: [#送货地址#]"), QStringLiteral("联系电话: [#客户电话#]"),
               QStringLiteral("交货日期: [#交货日期#]")}});
    t.detailGrid.columns << column(QStringLiteral("序号"), QStringLiteral("序号"), 10, Align::Center)
                         << column(QStringLiteral("产品名称"), QStringLiteral("产品名称"), 40)
                         << column(QStringLiteral("规格"), QStringLiteral("规格"), 34)
                         << column(QStringLiteral("颜色"), QStringLiteral("颜色"), 14)
                         << column(QStringLiteral("单位"), QStringLiteral("单位"), 11, Align::Center)
                         << column(QStringLiteral("数量"), QStringLiteral("数量"), quantityWidth(9), Align::Right, kQty,
                                   true)
                         << column(QStringLiteral("单价"), QStringLiteral("单价"), quantityWidth(9), Align::Right, kQty)
                         << column(QStringLiteral("金额"), QStringLiteral("金额"), amountWidth(9), Align::Right,
                                   kAmount, true)
                         << column(QStringLiteral("表格备注"), QStringLiteral("备注"), 30);
    // The columns add up to 208, so the remarks grow from 30 to 47 to fill 225.
    fitColumns(t.detailGrid, w);
    t.parameters = billParameters(false);
    totalsFooter(t, w, 1, true);
    signatures(t, w, 1, QStringLiteral("制单: [#制单人#]      业务员: [#业务员#]      客户确认(盖章): ____________"),
               false);
    return t;
}

// Same grid as the sales order, with a partner, warehouse and purpose in the head instead of the
// customer's details. The title comes from the caller, so one layout serves several kinds of stock
// bill.
ReportTemplate stockBill(const QString& title)
{
    const Form f = continuous();
    ReportTemplate t = base(title, f);
    const double w = t.page.contentRect().width();
    letterhead(t.pageHeader, w, title, 1);
    t.pageHeader.controls << text(QStringLiteral("单号: [#单据编号#]"), w * 0.71, 12, w * 0.29, 6);
    infoRows(
        t.pageHeader, w, 18.5, 1,
        {{QStringLiteral("往来单位: [#往来单位#]"), QStringLiteral("仓库: [#仓库#]"),
          QStringLiteral("日期: [#单据日期#]")},
         {QStringLiteral("类型: [#出入库类型#]"), QStringLiteral("部门: [#部门#]"), QStringLiteral("用途: [#用途#]")}});
    t.detailGrid.columns << column(QStringLiteral("序号"), QStringLiteral("序号"), 10, Align::Center)
                         << column(QStringLiteral("产品名称"), QStringLiteral("产品名称"), 40)
                         << column(QStringLiteral("规格"), QStringLiteral("规格"), 34)
                         << column(QStringLiteral("颜色"), QStringLiteral("颜色"), 14)
                         << column(QStringLiteral("单位"), QStringLiteral("单位"), 11, Align::Center)
                         << column(QStringLiteral("数量"), QStringLiteral("数量"), quantityWidth(9), Align::Right, kQty,
                                   true)
                         << column(QStringLiteral("单价"), QStringLiteral("单价"), quantityWidth(9), Align::Right, kQty)
                         << column(QStringLiteral("金额"), QStringLiteral("金额"), amountWidth(9), Align::Right,
                                   kAmount, true)
                         << column(QStringLiteral("表格备注"), QStringLiteral("备注"), 30);
    fitColumns(t.detailGrid, w);
    t.parameters = billParameters(false);
    totalsFooter(t, w, 1, true);
    signatures(t, w, 1, QStringLiteral("制单: [#制单人#]      经手人: [#经手人#]      仓管签字: ____________"), false);
    return t;
}

// ---- bills printed from their own table (material, purchase, payment) --------
// These print the query their editor composes on the bill table itself, so
// the fields are the table's columns.

ReportTemplate tableBill(const QString& title, const QString& partnerCaption, bool lines)
{
    // The partner caption changes the label only; the value is always read from fcs. With lines
    // set the grid lists goods, otherwise it lists payments.
    const Form f = continuous();
    ReportTemplate t = base(title, f);
    const double w = t.page.contentRect().width();
    letterhead(t.pageHeader, w, title, 1);
    t.pageHeader.controls << text(QStringLiteral("单号: [#fbillno#]"), w * 0.71, 12, w * 0.29, 6);
    infoRows(t.pageHeader, w, 18.5, 1,
             {{partnerCaption + QStringLiteral(": [#fcs#]"), QStringLiteral("经手人: [#fjingshou#]"),
               QStringLiteral("日期: [#fdate#]")}});
    if (lines) {
        t.detailGrid.columns
            << column(QStringLiteral("FEntryID"), QStringLiteral("序号"), 10, Align::Center)
            << column(QStringLiteral("fxinghao"), QStringLiteral("名称"), 40)
            << column(QStringLiteral("fguige"), QStringLiteral("规格"), 34)
            << column(QStringLiteral("fcolor"), QStringLiteral("颜色"), 14)
            << column(QStringLiteral("funit"), QStringLiteral("单位"), 11, Align::Center)
            << column(QStringLiteral("fqty"), QStringLiteral("数量"), quantityWidth(9), Align::Right, kQty, true)
            << column(QStringLiteral("fprice"), QStringLiteral("单价"), quantityWidth(9), Align::Right, kQty)
            << column(QStringLiteral("famount"), QStringLiteral("金额"), amountWidth(9), Align::Right, kAmount, true)
            << column(QStringLiteral("fdescription"), QStringLiteral("备注"), 30);
    } else {
        // These widths add up to 190, so fitColumns() widens the memo from 40 to 75. The amount
        // has a plain width of 30, more than the 26 that amountWidth(9) asks for.
        t.detailGrid.columns << column(QStringLiteral("fstyle"), QStringLiteral("付款方式"), 35)
                             << column(QStringLiteral("faccount"), QStringLiteral("付款账号"), 45)
                             << column(QStringLiteral("finstockno"), QStringLiteral("进货单号"), 40)
                             << column(QStringLiteral("famount"), QStringLiteral("金额"), 30, Align::Right, kAmount,
                                       true)
                             << column(QStringLiteral("fmemo"), QStringLiteral("备注"), 40);
    }
    fitColumns(t.detailGrid, w);
    t.parameters = billParameters(false);
    // No memo row: its placeholder 单据备注 is not among the column names this bill prints from. The
    // capital words still work, because they come from the parameters set just above.
    totalsFooter(t, w, 1, false);
    signatures(t, w, 1, QStringLiteral("制单: [#fzhidan#]      审核: ____________      签收: ____________"), false);
    return t;
}

// ---- receipts (pntSaleShouKuan) and vouchers (pntPiperFinance) ----------------

ReportTemplate moneyBill(const QString& title, bool receipt)
{
    // A receipt and a voucher differ in the head and the grid columns; the letterhead, totals and
    // signatures are shared. Both branches must call infoRows(), since the header has no height
    // until then.
    const Form f = continuous();
    ReportTemplate t = base(title, f);
    const double w = t.page.contentRect().width();
    letterhead(t.pageHeader, w, title, 1);
    t.pageHeader.controls << text(QStringLiteral("单号: [#单据编号#]"), w * 0.71, 12, w * 0.29, 6);
    if (receipt) {
        infoRows(t.pageHeader, w, 18.5, 1,
                 {{QStringLiteral("客户名称: [#客户名称#]"), QStringLiteral("合同号码: [#合同号码#]"),
                   QStringLiteral("收款日期: [#收款日期#]")}});
        t.detailGrid.columns << column(QStringLiteral("收款方式"), QStringLiteral("收款方式"), 30)
                             << column(QStringLiteral("收款账号"), QStringLiteral("收款账号"), 45)
                             << column(QStringLiteral("送货单号"), QStringLiteral("送货单号"), 35)
                             << column(QStringLiteral("发票号码"), QStringLiteral("发票号码"), 30)
                             << column(QStringLiteral("收款金额"), QStringLiteral("金额"), 30, Align::Right, kAmount)
                             << column(QStringLiteral("备注"), QStringLiteral("备注"), 40);
    } else {
        infoRows(t.pageHeader, w, 18.5, 1,
                 {{QStringLiteral("收支类型: [#收支类型#]"), QStringLiteral("经手人: [#经手人#]"),
                   QStringLiteral("日期: [#单据日期#]")}});
        t.detailGrid.columns << column(QStringLiteral("收支项目"), QStringLiteral("项目"), 45)
                             << column(QStringLiteral("账号"), QStringLiteral("账号"), 50)
                             << column(QStringLiteral("金额"), QStringLiteral("金额"), 30, Align::Right, kAmount)
                             << column(QStringLiteral("备注"), QStringLiteral("备注"), 60);
    }
    // Both grids end in a left-aligned remarks column, which takes the slack: 210 becomes 225 for
    // a receipt (remarks 55), and 185 becomes 225 for a voucher (remarks 100).
    fitColumns(t.detailGrid, w);
    t.parameters = billParameters(false);
    totalsFooter(t, w, 1, false);
    signatures(t, w, 1, QStringLiteral("制单: [#制单人#]      经手人: ____________      签收: ____________"), false);
    return t;
}

// ---- the customer statement (its window's own query) ---------------------------

ReportTemplate statement()
{
    // Takes the A4 page from base() but puts the type back to 9 points below, so the figure widths
    // are also asked for at 9. Unlike the bills, it has no report footer and declares no
    // parameters.
    ReportTemplate t = base(QStringLiteral("客户对账单"), a4());
    const double s = 1.0;
    t.font = font(9);
    t.detailGrid.headerHeight = 6;
    t.detailGrid.rowHeight = 5.5;
    t.detailGrid.font = font(9);
    t.detailGrid.headerFont = font(9, true, QStringLiteral("黑体"));
    const double w = t.page.contentRect().width();
    // At scale 1.2 the title ends at 18 * 1.2 = 21.6, so the information row can start at 22.
    // Raising this scale requires moving that row down too.
    letterhead(t.pageHeader, w, QStringLiteral("客户对账单"), 1.2);
    infoRows(t.pageHeader, w, 22, s,
             {{QStringLiteral("客户名称: [#fcs#]"), QStringLiteral("对账期间: [#FBegDate#] 至 [#FEndDate#]"),
               QStringLiteral("制表: [#FUserName#]")}});
    t.detailGrid.columns
        << column(QStringLiteral("fdate"), QStringLiteral("日期"), 22)
        << column(QStringLiteral("FBillNo"), QStringLiteral("单号"), 28)
        << column(QStringLiteral("fsalesyle"), QStringLiteral("类型"), 12, Align::Center)
        << column(QStringLiteral("FXinghaoguige"), QStringLiteral("产品名称/规格"), 50)
        << column(QStringLiteral("FQty"), QStringLiteral("数量"), quantityWidth(9), Align::Right, kQty, true)
        << column(QStringLiteral("FUnit"), QStringLiteral("单位"), 10, Align::Center)
        << column(QStringLiteral("fprice"), QStringLiteral("单价"), quantityWidth(9), Align::Right, kQty)
        << column(QStringLiteral("famount"), QStringLiteral("金额"), amountWidth(9), Align::Right, kAmount, true);
    // The statement has no left-aligned text column at the end: widen the product column.
    double used = 0;
    // The columns add up to 191 on a width of 180, so the product column gives up 11 and ends at
    // 39.
    for (const GridColumn& c : t.detailGrid.columns)
        used += c.width;
    // The index is the product column's place in the list above; a column inserted before it means
    // changing the index. There is no lower limit here, so wider figures would eat straight into
    // this column.
    t.detailGrid.columns[3].width += w - used;
    signatures(t, w, 1, QStringLiteral("客户确认(签字盖章): ____________        日期: ____________"), false);
    return t;
}

} // namespace

// The list's order is the order in which WriteDefaultTemplates() inserts the rows. A template's
// name is also its key in formerDefaults() and in the stored table: renaming one here cuts it off
// from the rows already stored under the old name.
QList<DefaultTemplate> DefaultTemplates()
{
    const Form c = continuous();
    QList<DefaultTemplate> all{
        {QStringLiteral("送货单(三联241x93)"), kindid::DeliveryNote,
         QStringLiteral("三联连续纸 241x93 毫米，带单价和金额"),
         saleBill(QStringLiteral("送货单"), c, true, QStringLiteral("送货日期"))},
        {QStringLiteral("送货单(A4)"), kindid::DeliveryNote, QStringLiteral("A4 纸，带单价和金额"),
         saleBill(QStringLiteral("送货单"), a4(), true, QStringLiteral("送货日期"))},
        {QStringLiteral("送货单(三联不带价格)"), kindid::DeliveryNote,
         QStringLiteral("三联连续纸 241x93 毫米，不打印单价和金额"),
         saleBill(QStringLiteral("送货单"), c, false, QStringLiteral("送货日期"))},
        {QStringLiteral("退货单(三联241x93)"), kindid::SalesReturn, QStringLiteral("三联连续纸 241x93 毫米"),
         saleBill(QStringLiteral("退货单"), c, true, QStringLiteral("退货日期"))},
        {QStringLiteral("销售订单(241x93)"), kindid::SalesOrder, QStringLiteral("连续纸 241x93 毫米"), orderBill()},
    };
    // Every stock kind's template from its numbering row: the products' form
    // or the materials' (with the partner column).
    for (const BillKindDef& k : billKinds()) {
        // Keeps kinds that live in the stock table and carry goods; the table's name is compared
        // without regard to case. A kind added to billKinds() that passes this gets a template
        // without further code.
        if (k.table.compare(kStockTable, Qt::CaseInsensitive) != 0 || k.goods == Goods::None)
            continue;
        // The name is built from the kind's own, so renaming a kind also renames its template.
        // Goods other than products take the bill-table layout with lines, headed by the partner.
        all.append(
            {k.name + QStringLiteral("(241x93)"), k.typeId, QStringLiteral("连续纸 241x93 毫米"),
             k.goods == Goods::Product ? stockBill(k.name) : tableBill(k.name, QStringLiteral("往来单位"), true)});
    }
    all << QList<DefaultTemplate>{
        {QStringLiteral("销售收款单(241x93)"), kindid::SaleReceiptBill, QStringLiteral("连续纸 241x93 毫米"),
         moneyBill(QStringLiteral("收款单"), true)},
        {QStringLiteral("采购进库单(241x93)"), kindid::ProcureIn, QStringLiteral("连续纸 241x93 毫米"),
         tableBill(QStringLiteral("采购进库单"), QStringLiteral("供应商"), true)},
        {QStringLiteral("采购付款单(241x93)"), kindid::SupplierPaymentBill, QStringLiteral("连续纸 241x93 毫米"),
         tableBill(QStringLiteral("付款单"), QStringLiteral("供应商"), false)},
        {QStringLiteral("采购退货单(241x93)"), kindid::ProcureReturn, QStringLiteral("连续纸 241x93 毫米"),
         tableBill(QStringLiteral("采购退货单"), QStringLiteral("供应商"), true)},
        {QStringLiteral("收入单(241x93)"), kindid::IncomeBill, QStringLiteral("连续纸 241x93 毫米"),
         moneyBill(QStringLiteral("收入单"), false)},
        {QStringLiteral("支出单(241x93)"), kindid::ExpenseBill, QStringLiteral("连续纸 241x93 毫米"),
         moneyBill(QStringLiteral("支出单"), false)},
        {QStringLiteral("客户对账单(A4)"), 1001, QStringLiteral("A4 纸"), statement()},
    };
    return all;
}

namespace {

// The SHA-256 of each default template's text as earlier programs wrote
// it, by name. A stored template with one of these is a default its user
// never changed, and the upgrade may replace it.
const QHash<QString, QList<QByteArray>>& formerDefaults()
{
    // Built once, on the first call, and shared afterwards. The digests are lowercase hex because
    // they are compared as bytes with the output of toHex(). When a default's text changes, the
    // digest of the text it replaces has to be added here, or rows still holding that text will be
    // taken for the user's own work and left alone.
    static const QHash<QString, QList<QByteArray>> digests{
        {QStringLiteral("送货单(三联241x93)"),
         {"5d4c8aba16a08d3893c4e61c360899a53036df95718126b7e5705521b5bc9071",
          "45ea3e10522af13672711f1add011615d26cfbc79e9b440d6193f8f9ea3b9666"}},
        {QStringLiteral("送货单(A4)"),
         {"0171ad8e0e5adeea79fcfcee62ebe1ea32b553f23f6f57d8c5c394adb3af516a",
          "ba1823bd7a8514ef6a5d40baa6cd970d6ab3285c5c3de37eae882080a96b19c9"}},
        {QStringLiteral("送货单(三联不带价格)"),
         {"7a55bc70f987a1c16f16f32dd9c81ce05d5c942abaa637f97741c2f56b71f62c",
          "e8de0c2d8b8f8e579b32d289a99f60a22c5a761d1b31b1bd3dd632a8694545ee"}},
        {QStringLiteral("退货单(三联241x93)"),
         {"1897912330311dac23d0cc4e8ccce81a0b7018d5dbfeff4089fb4d8f4ee2c3a6",
          "7ccd8136343c283f2eebedecb1759332a8a64a79b5410835e564b7cb0ccbba13"}},
        {QStringLiteral("销售订单(241x93)"),
         {"7965269cb50d3868f6cb36a1b02c6affb6054354c7171d446822fbdc460484b7",
          "e150c03435c383b6466063b46259b5064be32c6b6d23072e7986641549c62e5d"}},
        {QStringLiteral("产品进仓单(241x93)"),
         {"e145d87f38bd0335615383701d026615bb0487dd44eeb50c98d7f7b5224897c8",
          "19dfe0cfd268a3a566a09c7d7c2f77606a25fcaf52cea560825d13854d8c1ffa"}},
        {QStringLiteral("产品出仓单(241x93)"),
         {"04092f5207cde262056020242335f838f6fb1233d3ccf580e13bc9ac9f961c9e",
          "29d580bd31a18d8d96b47a68ca13d66668fedff47a8ac1fcb5bde7b162bb8c16"}},
        {QStringLiteral("材料进库单(241x93)"),
         {"21d5537e313a8ccf1d08f483cd9237b75b027e20b5bc32558b95388d94bb588e",
          "cfb98ab52596c9e6e266ae8eb665de3ca0dcfb3f4f8c927eee1afc6fe4a15723"}},
        {QStringLiteral("材料出库单(241x93)"),
         {"5add4bf021b7d53a8bce5acc145ad9e8982d5a637004dbfde1f42b676dd1a8dc",
          "9ff72570e3fe3e5222779377e25ec75f3638db71aead4425447cd53eeaa38f66"}},
        {QStringLiteral("销售收款单(241x93)"),
         {"68cf1e71d3cb50c9779eb2311e799cfb1c1ad4e50d23fbbe3a837a872b6a9eae",
          "3990344e689c3264aaa14c8832b8feca4059e9d5071f92f2669234760b544fd0"}},
        {QStringLiteral("采购进库单(241x93)"),
         {"8db94f6c282561d1a167ec84f492ff6df51a865e758daccbc3ce8765bb0a0ed7",
          "0d807c92e26bd691d9581a5a2843841bb81ae1d17e912cb91dbe2dd319139627"}},
        {QStringLiteral("采购付款单(241x93)"),
         {"d0b5ce7a9d55e61fb5714f50d29047bd333fa63c0f3cd2990d3c5225af24647e",
          "fa560150c4537fd1585e364d0eab29fa8ea25bd52fd8eff7c209befcd7d53302"}},
        {QStringLiteral("采购退货单(241x93)"),
         {"208d2b371093f7d718504902fcb583445da1fbadc3b13ea665a82633fa21ca62",
          "9ef88171bf743b3b96e34a02ddbd341937b74cc0754d453d846367ef3ed6cde2"}},
        {QStringLiteral("收入单(241x93)"),
         {"56b789f8d871df82a50cc8c6c3ed61ab3a5f54c1cf7304e7e2e05d0210ff8697",
          "b7ef10296f97769a2e4531794ca5ae1b3f31d666e1c2161a0aca51a6f41cccb6"}},
        {QStringLiteral("支出单(241x93)"),
         {"456c2b88f8e803331b20df6f4d0fd21096c6ebafdd0e2372bd976279741bda13",
          "3deb6bbea5c0a00002eec42493a9827ac1f005d0808ecbbc831e3107f91352b4"}},
        {QStringLiteral("客户对账单(A4)"),
         {"e0837260071b3a168671b191f47cfacaf78d87102da8ff6a20a2e2fc7e6b07a2",
          "75f5494f2802546c12b260bfc52c590ffc76b9be2689e0eeb04b4adeef1ded3b"}},
    };
    return digests;
}

} // namespace

// Returns how many rows were rewritten. It opens no transaction of its own. A row changed by even
// one byte matches no former digest and is kept, and a default missing from the table is not added
// here.
int RefreshDefaultTemplates(const QSqlDatabase& db)
{
    // The stored templates of the defaults' names, read in one statement;
    // only one still holding a former default of its name is renewed.
    const QList<DefaultTemplate> defaults = DefaultTemplates();
    // Names without former digests are left out, since no stored row of theirs could be
    // recognised. This keeps the query to rows that might be renewed.
    QStringList renewable;
    for (const DefaultTemplate& d : defaults) {
        if (formerDefaults().contains(d.name))
            renewable << d.name;
    }
    if (renewable.isEmpty())
        return 0;
    Binds names;
    // bindList() fills the binds and returns the matching placeholders, so it has to run before
    // the statement is put together.
    const QString marks = sql::bindList(names, QStringLiteral("n"), renewable);
    QHash<QString, QList<QPair<qint64, QByteArray>>> stored; // name: id and digest of each
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select FName, FItemID, FContent from cq_doc_template where FName in (%1)")
                                .arg(marks),
                            names);
    // Rows are gathered in lists because several may share a name; each is judged by its own
    // digest. Reading them all first means no update runs while this result is still being stepped
    // through.
    while (q.next())
        stored[q.value(0).toString()].append(
            {q.value(1).toLongLong(),
             QCryptographicHash::hash(q.value(2).toByteArray(), QCryptographicHash::Sha256).toHex()});
    int replaced = 0;
    for (const DefaultTemplate& d : defaults) {
        const QList<QByteArray> former = formerDefaults().value(d.name);
        QList<QPair<qint64, QByteArray>> unchanged;
        for (const auto& row : stored.value(d.name)) {
            if (former.contains(row.second))
                unchanged << row;
        }
        // Skips building and hashing the new text when no stored row can use it.
        if (unchanged.isEmpty())
            continue;
        const QByteArray text = d.tmpl.toText();
        const QByteArray current = QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
        for (const auto& [id, digest] : unchanged) {
            // A former digest can equal today's when a default has returned to an earlier text.
            // Without this check such a row would be rewritten and counted on each run.
            if (digest == current)
                continue;
            // Updates by id, so a user's edited copy under the same name is untouched. Only the
            // content changes; the description, the print function and the default flag stay as
            // stored.
            sql::exec(db, QStringLiteral("update cq_doc_template set FContent = :c where FItemID = :id"),
                      {{QStringLiteral("c"), text}, {QStringLiteral("id"), id}});
            ++replaced;
        }
    }
    return replaced;
}

// Inserts without looking for a row of the same name, so the caller has to know that it is wanted.
// The id is left to the database, and the row is written with FDefault 0, not marked as the
// default.
void WriteDefaultTemplate(const QSqlDatabase& db, const DefaultTemplate& d)
{
    sql::exec(db,
              QStringLiteral("insert into cq_doc_template (FName, FContent, FGongneng, FDescription, FDefault) "
                             "values (:n, :c, :g, :d, 0)"),
              {{QStringLiteral("n"), d.name},
               {QStringLiteral("c"), d.tmpl.toText()},
               {QStringLiteral("g"), d.gongneng},
               {QStringLiteral("d"), d.description}});
}

// Meant for a table without these templates: it probes for nothing, so a second call would insert
// the whole set again.
void WriteDefaultTemplates(const QSqlDatabase& db)
{
    for (const DefaultTemplate& d : DefaultTemplates())
        WriteDefaultTemplate(db, d);
}
