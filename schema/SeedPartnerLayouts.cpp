/*
 * Describes two grid layouts in code and passes them to seed::layout(), which numbers the columns
 * by their place in the list and inserts the rows that are missing. Unlike the finder lists, each
 * column has a width of its own.
 */
#include "SeedPartnerLayouts.h"

#include "SeedLayouts.h"

namespace {

// The order here sets FCOLID and findex: FItemID is 1, FName 3 and fadddate 17. If only the FName
// row is missing, it is written again with number 3. Adding a column at the end keeps the other
// numbers; adding one in the middle gives new databases a different numbering from existing ones.
SeedLayout partnerLayout()
{
    return {QStringLiteral("picuslink"),
            {{QStringLiteral("FItemID"), QStringLiteral("ID"), 40},
             {QStringLiteral("FTYPE"), QStringLiteral("类型"), 50},
             {QStringLiteral("FName"), QStringLiteral("商户名称"), 160},
             {QStringLiteral("fbianma"), QStringLiteral("商户编号"), 80},
             {QStringLiteral("flinker"), QStringLiteral("联系人"), 70},
             {QStringLiteral("fphone"), QStringLiteral("电话"), 100},
             {QStringLiteral("flinkerphone"), QStringLiteral("联系电话"), 100},
             {QStringLiteral("ffax"), QStringLiteral("传真"), 100},
             {QStringLiteral("faddress"), QStringLiteral("地址"), 200},
             {QStringLiteral("fprovince"), QStringLiteral("省份"), 60},
             {QStringLiteral("fcity"), QStringLiteral("城市"), 60},
             {QStringLiteral("fgroup"), QStringLiteral("分组"), 70},
             {QStringLiteral("FYEWUYUAN"), QStringLiteral("业务员"), 70},
             {QStringLiteral("FZHEKOU"), QStringLiteral("折扣率"), 60},
             {QStringLiteral("FPRICESTYLE"), QStringLiteral("关联产品价格"), 90},
             {QStringLiteral("fmemo"), QStringLiteral("备注"), 150},
             {QStringLiteral("fadddate"), QStringLiteral("添加日期"), 80}}};
}

// Sixteen columns, with fgroup second and FName third.
SeedLayout linkerLayout()
{
    return {QStringLiteral("piperlink"),
            {{QStringLiteral("FItemID"), QStringLiteral("ID"), 40},
             {QStringLiteral("fgroup"), QStringLiteral("分组"), 60},
             {QStringLiteral("FName"), QStringLiteral("姓名"), 80},
             {QStringLiteral("fsex"), QStringLiteral("性别"), 40},
             {QStringLiteral("fmobile"), QStringLiteral("手机"), 100},
             {QStringLiteral("fxiaolingtong"), QStringLiteral("小灵通"), 90},
             {QStringLiteral("ffamilyphone"), QStringLiteral("住宅电话"), 100},
             {QStringLiteral("fcompany"), QStringLiteral("公司"), 150},
             {QStringLiteral("fdepartment"), QStringLiteral("部门"), 80},
             {QStringLiteral("fduty"), QStringLiteral("职位"), 80},
             {QStringLiteral("fofficephone"), QStringLiteral("办公电话"), 100},
             {QStringLiteral("femail"), QStringLiteral("邮件"), 120},
             {QStringLiteral("fqq"), QStringLiteral("ＱＱ"), 80},
             {QStringLiteral("faddress"), QStringLiteral("住址"), 200},
             {QStringLiteral("fmemo"), QStringLiteral("注释"), 150},
             {QStringLiteral("fadddate"), QStringLiteral("添加日期"), 80}}};
}

} // namespace

// Opens no transaction, so the caller's must cover both layouts if they are to be written
// together. The counts that seed::layout() returns are dropped, and a database error in the first
// call keeps the second from running.
void SeedPartnerLayouts(const QSqlDatabase& db)
{
    seed::layout(db, partnerLayout());
    seed::layout(db, linkerLayout());
}
