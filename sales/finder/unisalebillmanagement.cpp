#include "unisalebillmanagement.h"

#include "MsgBox.h"
#include "Permissions.h"
#include "Sql.h"
#include "SysParas.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>

using salefinder::Kind;

namespace {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

ReportWindow::Options finderOptions()
{
    ReportWindow::Options o;
    o.caption = QStringLiteral("查找历史单据(销售)");
    o.bannerTitle = QStringLiteral(" 销售历史单据 - 查找");
    o.gridTitle = QStringLiteral("   单据列表 (双击打开单据)");
    for (Kind k : {Kind::Delivery, Kind::Return, Kind::Order})
        o.kinds << salefinder::kindRow(k).caption;
    o.wordHint = QStringLiteral("录入单据上的内容试试吧。可输入多个条件，以空格分隔");
    return o;
}

// Actions of a permission id: module * 100 + action.
enum Action { Search = 10, New = 11, Delete = 12, Export = 13, UnAudit = 14, Void = 15, SignBack = 16, Audit = 30 };

// A state that changed meanwhile is refused like at the first reading; a
// database failure (nothing changed) is a warning the user must heed.
void showRunRefusal(QWidget* parent, bills::StateCommand command, const QString& refusal)
{
    if (refusal.isEmpty())
        return;
    const bills::StateCommandDef& def = bills::stateCommand(command);
    bool stateText = refusal == def.notSaved;
    for (const auto& r : def.refused)
        stateText = stateText || r.second == refusal;
    if (stateText)
        MsgBox::information(parent, refusal);
    else
        MsgBox::warning(parent, refusal);
}

const QString kPrintChooser = QStringLiteral("Tfrmbillprintselect");
const QString kBatchWindow = QStringLiteral("TfrmSaleBatch");

} // namespace

Tfrmsalebillmanagement::Tfrmsalebillmanagement(QWidget* parent)
    : ReportWindow(finderOptions(), parent)
{
    setObjectName(QStringLiteral("frmsalebillmanagement"));
    sbnewbill = addButton(QStringLiteral("sbnewbill"), QStringLiteral("新增"), QStringLiteral("新增单据"),
                          [this] { sbnewbillClick(); });
    sbdelete = addButton(QStringLiteral("sbdelete"), QStringLiteral("删除"), QStringLiteral("删除选中的单据"),
                         [this] { sbdeleteClick(); });
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    sbmore = addButton(QStringLiteral("sbmore"), QStringLiteral("更多"), QStringLiteral("更多其它功能"),
                       [this] { sbmoreClick(); });

    pmmore = new QMenu(this);
    pmmore->setObjectName(QStringLiteral("pmmore"));
    nprint = addMenuItem(pmmore, QStringLiteral("打印 - 送货单"), [this] { nprintClick(); });
    nqianhui = addMenuItem(pmmore, QStringLiteral("签回 - 送货单"), [this] { nqianhuiClick(); });
    pmmore->addSeparator();
    nbatchprint = addMenuItem(pmmore, QStringLiteral("批量打印 - 送货单"), [this] { nbatchprintClick(); });
    nbatchqianhui = addMenuItem(pmmore, QStringLiteral("批量签回 - 送货单"), [this] { nbatchqianhuiClick(); });
    pmmore->addSeparator();
    ngridsetting = addMenuItem(pmmore, QStringLiteral("表格属性设置"), [this] { ngridsettingClick(); });
    nsavegridproperty = addMenuItem(pmmore, QStringLiteral("保存表格宽度和列顺序"), [this] { nsavegridpropertyClick(); });
    pmmore->addSeparator();
    nAUDIT = addMenuItem(pmmore, QStringLiteral("审核"), [this] { nAUDITClick(); });
    nfanshen = addMenuItem(pmmore, QStringLiteral("反审"), [this] { nfanshenClick(); });
    nzuofei = addMenuItem(pmmore, QStringLiteral("作废"), [this] { nzuofeiClick(); });

    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    connect(edtype, &QComboBox::currentIndexChanged, this, [this] { updateCommands(); });
    updateCommands();
}

void Tfrmsalebillmanagement::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

Kind Tfrmsalebillmanagement::kind() const
{
    return Kind(qBound(0, kindIndex(), 2));
}

const salefinder::KindRow& Tfrmsalebillmanagement::kindRow() const
{
    return salefinder::kindRow(kind());
}

int Tfrmsalebillmanagement::showStyle()
{
    const QString s = SysParas.BILLSHOWSTYLE.trimmed();
    return s == QLatin1String("0") ? 0 : s == QLatin1String("1") ? 1 : -1;
}

bool Tfrmsalebillmanagement::permitted(int action)
{
    if (HasPermission(kindRow().module * 100 + action))
        return true;
    MsgBox::information(this, kRefused);
    return false;
}

QString Tfrmsalebillmanagement::storedField(const QString& field, const QString& id) const
{
    // field comes from this file's own constants.
    const QVariant v = sql::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE FInterID = :id").arg(field, kindRow().table),
                                   {{QStringLiteral("id"), id.toLongLong()}});
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString Tfrmsalebillmanagement::editorFor(const QString& id) const
{
    if (kind() == Kind::Order)
        return salefinder::kindRow(Kind::Order).editorKey;
    const int ftype = storedField(QStringLiteral("ftype"), id).toInt();
    if (ftype == 1)
        return salefinder::kindRow(Kind::Delivery).editorKey;
    if (ftype == 2)
        return salefinder::kindRow(Kind::Return).editorKey;
    return {};
}

void Tfrmsalebillmanagement::updateCommands()
{
    const bool delivery = kind() == Kind::Delivery;
    const auto offer = [](auto* item, bool built) {
        if (built) {
            item->setEnabled(true);
            item->setToolTip(QString());
        } else {
            markNotProvided(item);
        }
    };
    offer(sbnewbill, CanOpenWindow(kindRow().editorKey));
    offer(nprint, !delivery || CanOpenWindow(kPrintChooser));
    offer(nbatchprint, !delivery || CanOpenWindow(kBatchWindow));
    offer(nbatchqianhui, !delivery || CanOpenWindow(kBatchWindow));
}

void Tfrmsalebillmanagement::runStateCommand(bills::StateCommand command)
{
    const bills::StateTarget target = bills::stateTargetOf(kindRow().billKind);
    const std::optional<QString> id = selectedId();
    if (!id)
        return;
    if (id->isEmpty()) {
        // A subtotal, footer or empty row: only the permission speaks.
        if (!HasPermission(target.permissionModule * 100 + bills::stateCommand(command).action))
            MsgBox::information(this, bills::NoPermission);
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
        showRunRefusal(this, command, r.refusal);
        return;
    }
    setSelectedCell(QStringLiteral("FBillStatus"), r.newState);
}

void Tfrmsalebillmanagement::FormShow()
{
    dtpfrom->setFocus();
    edcs->clear();
    QSqlQuery q = sql::exec(QStringLiteral("SELECT DISTINCT fname FROM picuslink WHERE FTYPE = :t AND FParentID <> 0 "
                                           "AND FHide = 0 ORDER BY fname"),
                            {{QStringLiteral("t"), QStringLiteral("客户")}});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    edcs->addItems(names);
    edcs->setCurrentIndex(-1);
    edcs->setEditText(QString());
    setKindIndex(0);
    const QDate today = QDate::currentDate();
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()), today);
    sbsearchClick();
}

void Tfrmsalebillmanagement::edtypeChange()
{
    sbsearchClick();
}

void Tfrmsalebillmanagement::sbsearchClick()
{
    if (!permitted(Search))
        return;
    const int style = showStyle();
    if (style >= 0)
        showDefinition(&kindRow().builders[style]());
    AddOperationLog(kindRow().billKindName(), QStringLiteral("查询"));
}

void Tfrmsalebillmanagement::advgridDblClick()
{
    const std::optional<QString> id = selectedId();
    if (!id || id->isEmpty())
        return;
    const QString key = editorFor(*id);
    if (key.isEmpty() || !CanOpenWindow(key)) {
        MsgBox::information(this, kNotProvided);
        return;
    }
    const QString billNo = storedField(QStringLiteral("FBillNo"), *id);
    if (OpenWindowByKey(this, key, {{QStringLiteral("l_InterID"), *id}}))
        AddOperationLog(kindRow().billKindName(), QStringLiteral("编辑"), billNo);
}

void Tfrmsalebillmanagement::sbnewbillClick()
{
    if (!permitted(New))
        return;
    if (!OpenWindowByKey(this, kindRow().editorKey, {{QStringLiteral("l_InterID"), QStringLiteral("0")}})) {
        MsgBox::information(this, kNotProvided);
        return;
    }
    AddOperationLog(kindRow().billKindName(), QStringLiteral("新增"));
}

void Tfrmsalebillmanagement::sbdeleteClick()
{
    const std::optional<QString> id = selectedId();
    if (!id || id->isEmpty())
        return;
    const bills::StateTarget target = bills::stateTargetOf(kindRow().billKind);
    const qint64 interId = id->toLongLong();
    const bills::StateCheck c = bills::check(target, bills::StateCommand::Delete, interId);
    if (!c.allowed) {
        if (!c.refusal.isEmpty())
            MsgBox::information(this, c.refusal);
        return;
    }
    // The bill, its automatic stock rows and the order quantities it quoted
    // go in one transaction; the list is searched again whatever the answer.
    if (MsgBox::question(this, c.question)) {
        const bills::StateResult r = bills::run(target, bills::StateCommand::Delete, interId, c.billNo);
        if (!r.done)
            showRunRefusal(this, bills::StateCommand::Delete, r.refusal);
    }
    sbsearchClick();
}

void Tfrmsalebillmanagement::sbexcelClick()
{
    const QString caption = edtype->currentText();
    exportGrid(kindRow().module * 100 + Export, caption + QStringLiteral("单据列表"), caption,
               QStringLiteral("单据查询界面导出查询结果"));
}

void Tfrmsalebillmanagement::sbmoreClick()
{
    pmmore->popup(QCursor::pos());
}

void Tfrmsalebillmanagement::nprintClick()
{
    if (kind() != Kind::Delivery || !selectedId())
        return;
    if (!permitted(Export))
        return;
    const std::optional<QString> id = selectedId();
    if (id->isEmpty())
        return;
    const QString billNo = storedField(QStringLiteral("FBillNo"), *id);
    OpenWindowByKey(this, kPrintChooser,
                    {{QStringLiteral("l_InterID"), *id}, {QStringLiteral("l_GongnengID"), 103},
                     {QStringLiteral("l_IfPreview"), 1}, {QStringLiteral("l_DATASQL"), QString()}});
    setSelectedCell(QStringLiteral("FBillStatus"), storedField(QStringLiteral("FBillStatus"), *id));
    AddOperationLog(salefinder::kindRow(Kind::Delivery).billKindName(), QStringLiteral("打印"), billNo);
}

void Tfrmsalebillmanagement::nqianhuiClick()
{
    if (kind() != Kind::Delivery)
        return;
    runStateCommand(bills::StateCommand::SignBack);
}

void Tfrmsalebillmanagement::nbatchprintClick()
{
    if (kind() != Kind::Delivery || !permitted(Export))
        return;
    OpenWindowByKey(this, kBatchWindow,
                    {{QStringLiteral("from"), dtpfrom->date()}, {QStringLiteral("to"), dtpto->date()},
                     {QStringLiteral("l_TYPE"), 1}, {QStringLiteral("l_cs"), QString()}});
    AddOperationLog(salefinder::kindRow(Kind::Delivery).billKindName(), QStringLiteral("打印"), QStringLiteral("批量打印"));
}

void Tfrmsalebillmanagement::nbatchqianhuiClick()
{
    if (kind() != Kind::Delivery || !permitted(SignBack))
        return;
    OpenWindowByKey(this, kBatchWindow,
                    {{QStringLiteral("from"), dtpfrom->date()}, {QStringLiteral("to"), dtpto->date()},
                     {QStringLiteral("l_TYPE"), 2}, {QStringLiteral("l_cs"), QString()}});
    AddOperationLog(salefinder::kindRow(Kind::Delivery).billKindName(), QStringLiteral("签回"), QStringLiteral("批量签回"));
}

void Tfrmsalebillmanagement::ngridsettingClick()
{
    if (!HasPermission(AdminOnly)) {
        MsgBox::information(this, kRefused);
        return;
    }
    const int style = showStyle();
    if (style >= 0)
        openGridSetting(kindRow().settingCaptions[style], kindRow().layouts[style]);
}

void Tfrmsalebillmanagement::nsavegridpropertyClick()
{
    saveGridWidths(QStringLiteral("销售查单"));
}

void Tfrmsalebillmanagement::nAUDITClick()
{
    runStateCommand(bills::StateCommand::Audit);
}

void Tfrmsalebillmanagement::nfanshenClick()
{
    runStateCommand(bills::StateCommand::UnAudit);
}

void Tfrmsalebillmanagement::nzuofeiClick()
{
    runStateCommand(bills::StateCommand::Void);
}

void Tfrmsalebillmanagement::aptitleDblClick()
{
    changeBannerPicture();
}
