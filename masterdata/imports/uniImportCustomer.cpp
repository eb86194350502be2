/*
 * Describes the partner import window through a profile of texts, titles and hints, then hands the
 * grid's rows, together with the chosen class, to the shared partner import.
 */
#include "uniImportCustomer.h"

namespace {

ImportProfile customerProfile()
{
    ImportProfile p;
    p.caption = QStringLiteral("导入商户资料");
    p.titles = sheetimport::CustomerTitles();
    p.hints = sheetimport::CustomerHints();
    p.legend = QStringLiteral("错误: 1、如果某行显示蓝色: 该商户已经存在。2、如果某行显示红色: 该商户名称为空。");
    p.writeCaption = QStringLiteral("数据导入");
    p.writeHint = QStringLiteral("表格整理好后，导入到数据库");
    p.bottomCaption = QStringLiteral(
        " 下面表格是导入所要求的格式。 您可以将此格式另存为EXCEL后再录入数据，然后再使用导入功能。");
    p.templateSheet = QStringLiteral("商户导入的EXCEL格式");
    p.noFileMessage = QStringLiteral("请先选择一个含有符合要求的商户信息的EXCEL文件。");
    return p;
}

} // namespace

TfrmImportCustomer::TfrmImportCustomer(QWidget* parent) : ImportWindow(customerProfile(), parent) {}

sheetimport::Outcome TfrmImportCustomer::write(const sheetimport::Rows& rows, const sheetimport::Progress& progress)
{
    // The class id is kept as text; toLongLong turns a text that is no number into 0.
    return sheetimport::ImportCustomers(rows, l_ClassID.toLongLong(), l_ClassName, progress);
}
