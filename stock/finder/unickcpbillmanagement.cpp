#include "unickcpbillmanagement.h"

#include "Lookups.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "Sql.h"
#include "SysParas.h"
#include "GridLayouts.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <utility>

using stockfinder::Kind;
using stockfinder::KindRow;

namespace {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
const QString kGone = QStringLiteral("单据不存在，可能已被删除。");
const QString kNewHint = QStringLiteral("新增单据");

ReportWindow::Options finderOptions()
{
    ReportWindow::Options o;
    o.caption = QStringLiteral("查找历史单据");
    o.bannerTitle = QStringLiteral(" 仓存历史单据 - 查找");
    o.gridTitle = QStringLiteral("   单据列表 (双击打开单据)");
    for (Kind k : stockfinder::kinds())
        o.kinds << stockfinder::kindRow(k).caption;
    o.wordBox = false;
    return o;
}

// Actions of a permission id: module * 100 + action.
enum Action { Search = 10, New = 11, Delete = 12, Export = 13, Audit = 30 };

QComboBox* filterBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(110);
    return box;
}

void fill(QComboBox* box, const QString& statement)
{
    box->clear();
    QSqlQuery q = sql::exec(statement);
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

// A refusal the state table knows is information; anything else (the
// database's own error) is a warning the user must heed.
void showRunRefusal(QWidget* parent, const bills::StateTarget& target, bills::StateCommand command,
                    const QString& refusal)
{
    if (refusal.isEmpty())
        return;
    const bills::StateCommandDef& def = bills::stateCommand(command);
    bool known = refusal == def.notSaved || refusal == target.goneText || refusal == bills::AutomaticNoUnAudit
        || refusal == bills::AutomaticNoVoid || refusal == bills::AutomaticNoDelete;
    for (const auto& r : def.refused)
        known = known || r.second == refusal;
    if (known)
        MsgBox::information(parent, refusal);
    else
        MsgBox::warning(parent, refusal);
}

} // namespace

Tfrmckcpbillmanagement::Tfrmckcpbillmanagement(QWidget* parent)
    : ReportWindow(finderOptions(), parent)
{
    setObjectName(QStringLiteral("frmckcpbillmanagement"));

    // Warehouse, model and specification after the kind box.
    edstock = filterBox(this, "edstock");
    edxinghao = filterBox(this, "edxinghao");
    edguige = filterBox(this, "edguige");
    int at = edtype ? filterRow()->indexOf(edtype) + 1 : 0;
    const std::pair<const char*, QComboBox*> boxes[] = {{"仓库:", edstock}, {"产品名称:", edxinghao}, {"规格:", edguige}};
    for (const auto& [caption, box] : boxes) {
        filterRow()->insertWidget(at++, new QLabel(QString::fromUtf8(caption), this));
        filterRow()->insertWidget(at++, box);
    }

    sbnewbill = addButton(QStringLiteral("sbnewbill"), QStringLiteral("新增"), kNewHint, [this] { sbnewbillClick(); });
    sbdelete = addButton(QStringLiteral("sbdelete"), QStringLiteral("删除"), QStringLiteral("删除选中的单据"),
                         [this] { sbdeleteClick(); });
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    sbmore = addButton(QStringLiteral("sbmore"), QStringLiteral("更多"), QStringLiteral("更多其它功能"),
                       [this] { sbmoreClick(); });
    pmmore = new QMenu(this);
    pmmore->setObjectName(QStringLiteral("pmmore"));
    nAUDIT = addMenuItem(pmmore, QStringLiteral("审核"), [this] { nAUDITClick(); });
    nfanshen = addMenuItem(pmmore, QStringLiteral("反审"), [this] { nfanshenClick(); });
    nzuofei = addMenuItem(pmmore, QStringLiteral("作废"), [this] { nzuofeiClick(); });
    pmmore->addSeparator();
    ngridsetting = addMenuItem(pmmore, QStringLiteral("表格属性设置"), [this] { ngridsettingClick(); });
    nsavegridproperty = addMenuItem(pmmore, QStringLiteral("保存表格宽度和列顺序"), [this] { nsavegridpropertyClick(); });

    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    connect(edtype, &QComboBox::currentIndexChanged, this, [this] { updateCommands(); });
    updateCommands();
}

void Tfrmckcpbillmanagement::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

const KindRow& Tfrmckcpbillmanagement::kindRow() const
{
    return stockfinder::kindRow(Kind(qBound(0, kindIndex(), 3)));
}

report::Filters Tfrmckcpbillmanagement::filters() const
{
    report::Filters f = ReportWindow::filters();
    f.extra.insert(QStringLiteral("stock"), edstock->currentText().trimmed());
    f.extra.insert(QStringLiteral("xinghao"), edxinghao->currentText().trimmed());
    f.extra.insert(QStringLiteral("guige"), edguige->currentText().trimmed());
    return f;
}

int Tfrmckcpbillmanagement::showStyle()
{
    const QString s = SysParas.BILLSHOWSTYLE.trimmed();
    return s == QLatin1String("0") ? 0 : s == QLatin1String("1") ? 1 : -1;
}

bool Tfrmckcpbillmanagement::permitted(const KindRow& k, int action)
{
    if (HasPermission(k.module * 100 + action))
        return true;
    MsgBox::information(this, kRefused);
    return false;
}

std::optional<QString> Tfrmckcpbillmanagement::selectedBill() const
{
    if (!m_listed)
        return std::nullopt;
    return selectedId();
}

bool Tfrmckcpbillmanagement::ofListedKind(qint64 id, const QString& refusalEnd)
{
    const QString ftype = GetFieldValue(QStringLiteral("cqstockbill"), QStringLiteral("ftype"),
                                        QStringLiteral(" where FInterID = :id"), {{QStringLiteral("id"), id}});
    if (ftype.isEmpty()) {
        MsgBox::information(this, kGone);
        return false;
    }
    if (ftype.toInt() != m_listed->ftype) {
        MsgBox::information(this, QStringLiteral("此单据不是") + m_listed->caption + refusalEnd);
        return false;
    }
    return true;
}

void Tfrmckcpbillmanagement::showEmptyList()
{
    const int style = showStyle();
    if (style >= 0)
        LoadGridSetting(*advgrid, kindRow().layouts[style], 3);
    else
        LayOutColumns(*advgrid, {}, 3);
    m_listed = nullptr;
}

void Tfrmckcpbillmanagement::updateCommands()
{
    if (CanOpenWindow(kindRow().editorKey)) {
        sbnewbill->setEnabled(true);
        sbnewbill->setToolTip(kNewHint);
    } else {
        markNotProvided(sbnewbill);
    }
}

void Tfrmckcpbillmanagement::fillLists()
{
    fill(edstock, QStringLiteral("SELECT FName FROM cqstock ORDER BY FItemID"));
    fill(edxinghao, QStringLiteral("SELECT DISTINCT fxinghao FROM cqstockbill WHERE fxinghao <> '' ORDER BY fxinghao"));
    fill(edguige, QStringLiteral("SELECT DISTINCT fguige FROM cqstockbill WHERE fguige <> '' ORDER BY fguige"));
}

void Tfrmckcpbillmanagement::FormShow()
{
    dtpfrom->setFocus();
    fillLists();
    setKindIndex(0);
    const QDate today = QDate::currentDate();
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()), today);
    sbsearchClick();
}

void Tfrmckcpbillmanagement::edtypeChange()
{
    sbsearchClick();
}

void Tfrmckcpbillmanagement::sbsearchClick()
{
    const KindRow& k = kindRow();
    if (!HasPermission(k.module * 100 + Search)) {
        MsgBox::information(this, kRefused);
        // Rows of another kind must not stay under this kind's commands.
        showEmptyList();
        return;
    }
    const int style = showStyle();
    if (style >= 0) {
        showDefinition(&k.builders[style]());
        m_listed = &k;
    }
    AddOperationLog(k.billKindName(), QStringLiteral("查询"));
}

void Tfrmckcpbillmanagement::advgridDblClick()
{
    const std::optional<QString> id = selectedBill();
    if (!id || id->isEmpty())
        return;
    const KindRow& k = *m_listed;
    if (!CanOpenWindow(k.editorKey)) {
        MsgBox::information(this, kNotProvided);
        return;
    }
    const qint64 interId = id->toLongLong();
    if (!ofListedKind(interId, QStringLiteral("，不能在此打开！")))
        return;
    const QString billNo = GetFieldValue(QStringLiteral("cqstockbill"), QStringLiteral("FBillNo"),
                                         QStringLiteral(" where FInterID = :id"), {{QStringLiteral("id"), interId}});
    // Every open makes a further editor window, also for a bill already open.
    if (OpenWindowByKey(this, k.editorKey, {{QStringLiteral("l_InterID"), *id}}))
        AddOperationLog(k.billKindName(), QStringLiteral("编辑"), billNo);
}

void Tfrmckcpbillmanagement::sbnewbillClick()
{
    const KindRow& k = kindRow();
    if (!permitted(k, New))
        return;
    if (!OpenWindowByKey(this, k.editorKey, {{QStringLiteral("l_InterID"), QStringLiteral("0")}})) {
        MsgBox::information(this, kNotProvided);
        return;
    }
    AddOperationLog(k.billKindName(), QStringLiteral("新增"));
}

void Tfrmckcpbillmanagement::sbdeleteClick()
{
    const std::optional<QString> id = selectedBill();
    if (!id || id->isEmpty())
        return;
    const bills::StateTarget target = bills::stateTargetOf(m_listed->ftype);
    const qint64 interId = id->toLongLong();
    // An audited or signed-back bill is refused before the permission is asked.
    const QString state = bills::storedState(target.table, interId);
    for (const auto& r : bills::stateCommand(bills::StateCommand::Delete).refused) {
        if (r.first == state) {
            MsgBox::information(this, r.second);
            return;
        }
    }
    const bills::StateCheck c = bills::check(target, bills::StateCommand::Delete, interId);
    if (!c.allowed) {
        if (!c.refusal.isEmpty())
            MsgBox::information(this, c.refusal);
        return;
    }
    // The rows go in one transaction with the shipped quantities of every
    // delivery note a stock-out bill drew from; the list is searched again
    // whatever the answer.
    if (MsgBox::question(this, c.question)) {
        const bills::StateResult r = bills::run(target, bills::StateCommand::Delete, interId, c.billNo);
        if (!r.done)
            showRunRefusal(this, target, bills::StateCommand::Delete, r.refusal);
    }
    sbsearchClick();
}

void Tfrmckcpbillmanagement::runStateCommand(bills::StateCommand command)
{
    const std::optional<QString> id = selectedBill();
    if (!id)
        return;
    const bills::StateTarget target = bills::stateTargetOf(m_listed->ftype);
    if (id->isEmpty()) {
        // A subtotal, footer or empty row: only the permission speaks.
        if (!HasPermission(target.permissionModule * 100 + bills::stateCommand(command).action))
            MsgBox::information(this, kRefused);
        return;
    }
    const qint64 interId = id->toLongLong();
    const bills::StateCheck c = bills::check(target, command, interId);
    if (!c.allowed) {
        if (!c.refusal.isEmpty())
            MsgBox::information(this, c.refusal);
        return;
    }
    if (!c.question.isEmpty() && !MsgBox::question(this, c.question))
        return;
    const bills::StateResult r = bills::run(target, command, interId, c.billNo);
    if (!r.done) {
        showRunRefusal(this, target, command, r.refusal);
        return;
    }
    setSelectedCell(QStringLiteral("FBillStatus"), r.newState);
}

void Tfrmckcpbillmanagement::nAUDITClick()
{
    runStateCommand(bills::StateCommand::Audit);
}

void Tfrmckcpbillmanagement::nfanshenClick()
{
    runStateCommand(bills::StateCommand::UnAudit);
}

void Tfrmckcpbillmanagement::nzuofeiClick()
{
    runStateCommand(bills::StateCommand::Void);
}

void Tfrmckcpbillmanagement::sbexcelClick()
{
    const KindRow& k = m_listed ? *m_listed : kindRow();
    exportGrid(k.module * 100 + Export, k.caption + QStringLiteral("单据列表"), k.caption,
               QStringLiteral("单据查询界面导出查询结果"));
}

void Tfrmckcpbillmanagement::sbmoreClick()
{
    pmmore->popup(QCursor::pos());
}

void Tfrmckcpbillmanagement::ngridsettingClick()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kRefused);
        return;
    }
    const int style = showStyle();
    if (style >= 0)
        openGridSetting(kindRow().settingCaptions[style], kindRow().layouts[style]);
}

void Tfrmckcpbillmanagement::nsavegridpropertyClick()
{
    saveGridWidths(QStringLiteral("仓存查单"));
}
