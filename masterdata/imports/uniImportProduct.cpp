/*
 * Describes the product import window through a profile of texts, titles, hints and sheet rules,
 * then hands the grid's rows, together with the chosen class, to the shared product import.
 */
#include "uniImportProduct.h"

namespace {

ImportProfile productProfile()
{
    ImportProfile p;
    p.caption = QStringLiteral("导入产品资料");
    p.titles = sheetimport::ProductTitles();
    p.hints = sheetimport::ProductHints();
    // The customer and price profiles set no such rules, so leaving out the hint row and limiting
    // cell lengths is asked for here alone.
    p.rules = sheetimport::ProductSheetRules();
    p.legend = QStringLiteral("如果某行显示蓝色: 该产品已经存在\n如果某行显示红色: 该产品名称和规格信息不完整\n"
                              "如果某个数字显示红色: 该数字有误");
    p.writeCaption = QStringLiteral("数据导入");
    p.writeHint = QStringLiteral("表格整理好后，导入到数据库");
    p.bottomCaption = QStringLiteral(
        " 下面表格是导入所要求的格式。 您可以将此格式另存为EXCEL后再录入数据，然后再使用导入功能。");
    p.templateSheet = QStringLiteral("产品导入的EXCEL格式");
    p.noFileMessage = QStringLiteral("请先选择一个含有符合要求的产品信息的EXCEL文件。");
    return p;
}

} // namespace

TfrmImportProduct::TfrmImportProduct(QWidget* parent) : ImportWindow(productProfile(), parent) {}

sheetimport::Outcome TfrmImportProduct::write(const sheetimport::Rows& rows, const sheetimport::Progress& progress)
{
    return sheetimport::ImportProducts(rows, l_ClassID.toLongLong(), l_ClassName, progress);
}
