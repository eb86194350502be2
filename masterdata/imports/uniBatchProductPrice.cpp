/*
 * Describes the price-change window through a profile of texts and titles, then hands the grid's
 * rows to the shared price update, which checks and writes them.
 */
#include "uniBatchProductPrice.h"

namespace {

ImportProfile priceProfile()
{
    ImportProfile p;
    p.caption = QStringLiteral("批量更新物料价格");
    p.titles = sheetimport::PriceTitles();
    // Products are matched by model and specification, so write() passes no class on, unlike the
    // two other imports.
    p.withClass = false;
    p.note = QStringLiteral("注意：导入excel到表格后，请检查格式是否跟底部的表格一致；留空的价格系统将不进行更新。");
    p.writeCaption = QStringLiteral("批量更新");
    p.writeHint = QStringLiteral("价格整理好后，批量更新到数据库");
    p.bottomCaption = QStringLiteral(
        " 下面表格是批量更新价格所要求的格式。 您可以将此格式另存为EXCEL后再录入数据，然后再使用导入功能。");
    p.templateSheet = QStringLiteral("产品导入的EXCEL格式");
    p.noFileMessage = QStringLiteral("请先选择一个含有符合要求的产品信息的EXCEL文件。");
    return p;
}

} // namespace

TfrmBatchProductPrice::TfrmBatchProductPrice(QWidget* parent) : ImportWindow(priceProfile(), parent) {}

sheetimport::Outcome TfrmBatchProductPrice::write(const sheetimport::Rows& rows, const sheetimport::Progress& progress)
{
    return sheetimport::UpdatePrices(rows, progress);
}
