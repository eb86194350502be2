#include "unifinancebillmanagement.h"

#include "FinanceStore.h"
#include "Lookups.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "SysParas.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>

using finance::FinanceKind;

namespace {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

ReportWindow::Options finderOptions()
{
    ReportWindow::Options o;
    o.caption = QStringLiteral("查找历史单据(财务)");
    o.bannerTitle = QStringLiteral(" 财务历史单据 - 查找");
    o.gridTitle = QStringLiteral("   单据列表 (双击打开单据)");
    for (const FinanceKind* k : finance::financeKinds())
        o.kinds << k->findCaption;
    o.wordBox = false;
    o.subtotalBox = false;
    return o;
}

} // namespace

Tfrmfinancebillmanagement::Tfrmfinancebillmanagement(QWidget* parent)
    : ReportWindow(finderOptions(), parent)
{
    setObjectName(QStringLiteral("frmfinancebillmanagement"));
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
    nfanshen = addMenuItem(pmmore, QStringLiteral("反审"), [this] { nfanshenClick(); });
    nzuofei = addMenuItem(pmmore, QStringLiteral("作废"), [this] { nzuofeiClick(); });

    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    showEmptyList();
}

void Tfrmfinancebillmanagement::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

const FinanceKind& Tfrmfinancebillmanagement::kind() const
{
    return *finance::financeKinds().value(qBound(0, kindIndex(), 3));
}

void Tfrmfinancebillmanagement::showEmptyList()
{
    QList<report::Column> columns;
    for (const char* caption : {"FInterID", "单号", "日期", "客户名称", "数量", "金额", "合同号", "制单人", "经手人",
                                "业务员", "备注"})
        columns.append({QString(), QString::fromUtf8(caption), -1, 64});
    LayOutColumns(*advgrid, columns, 2);
    m_listed = nullptr;
}

void Tfrmfinancebillmanagement::FormShow()
{
    dtpfrom->setFocus();
    setKindIndex(0);
    const QDate today = QDate::currentDate();
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()), today);
    sbsearchClick();
}

void Tfrmfinancebillmanagement::edtypeChange()
{
    sbsearchClick();
}

void Tfrmfinancebillmanagement::sbsearchClick()
{
    const FinanceKind& k = kind();
    if (!HasPermission(k.permission(finance::View))) {
        MsgBox::information(this, kRefused);
        showEmptyList();
        return;
    }
    m_def = finance::RecentList(k, true);
    showDefinition(&m_def);
    m_listed = &k;
    AddOperationLog(k.billName(), QStringLiteral("查询"));
}

std::optional<qint64> Tfrmfinancebillmanagement::selectedKey() const
{
    if (!m_listed)
        return std::nullopt;
    const std::optional<QString> id = selectedId(m_listed->keyColumn);
    if (!id || id->isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 key = id->toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return key;
}

void Tfrmfinancebillmanagement::advgridDblClick()
{
    const std::optional<qint64> key = selectedKey();
    if (!key)
        return;
    const FinanceKind& k = *m_listed;
    // Opening shows the bill: the kind's view right is asked first.
    if (!HasPermission(k.permission(finance::View))) {
        MsgBox::information(this, kRefused);
        return;
    }
    if (!CanOpenWindow(k.windowKey)) {
        MsgBox::information(this, kNotProvided);
        return;
    }
    const QString billNo = GetFieldValue(k.table, QStringLiteral("FBillNo"),
                                         QStringLiteral(" where %1 = :id").arg(k.keyColumn), {{QStringLiteral("id"), *key}});
    if (OpenWindowByKey(this, k.windowKey, {{QStringLiteral("l_InterID"), QString::number(*key)}}))
        AddOperationLog(k.billName(), QStringLiteral("编辑"), billNo);
}

void Tfrmfinancebillmanagement::sbnewbillClick()
{
    const FinanceKind& k = kind();
    if (!HasPermission(k.permission(finance::NewSave))) {
        MsgBox::information(this, kRefused);
        return;
    }
    if (!OpenWindowByKey(this, k.windowKey, {{QStringLiteral("l_InterID"), QStringLiteral("0")}})) {
        MsgBox::information(this, kNotProvided);
        return;
    }
    AddOperationLog(k.billName(), QStringLiteral("新增"));
}

void Tfrmfinancebillmanagement::sbdeleteClick()
{
    const std::optional<qint64> key = selectedKey();
    if (!key)
        return;
    const bills::StateTarget target = bills::stateTargetOf(m_listed->billKind);
    const bills::StateCheck c = bills::check(target, bills::StateCommand::Delete, *key);
    if (!c.allowed) {
        if (!c.refusal.isEmpty())
            MsgBox::information(this, c.refusal);
        return;
    }
    if (MsgBox::question(this, c.question)) {
        const bills::StateResult r = bills::run(target, bills::StateCommand::Delete, *key, c.billNo);
        if (!r.done && !r.refusal.isEmpty())
            MsgBox::information(this, r.refusal);
    }
    sbsearchClick();
}

void Tfrmfinancebillmanagement::runStateCommand(bills::StateCommand command)
{
    const FinanceKind& k = m_listed ? *m_listed : kind();
    const bills::StateTarget target = bills::stateTargetOf(k.billKind);
    const std::optional<qint64> key = selectedKey();
    if (!key) {
        // Nothing of this kind selected: only the permission speaks.
        if (!HasPermission(k.permission(bills::stateCommand(command).action)))
            MsgBox::information(this, kRefused);
        return;
    }
    const bills::StateCheck c = bills::check(target, command, *key);
    if (!c.allowed) {
        if (!c.refusal.isEmpty())
            MsgBox::information(this, c.refusal);
        return;
    }
    if (!c.question.isEmpty() && !MsgBox::question(this, c.question))
        return;
    const bills::StateResult r = bills::run(target, command, *key, c.billNo);
    if (!r.done && !r.refusal.isEmpty())
        MsgBox::information(this, r.refusal);
}

void Tfrmfinancebillmanagement::nfanshenClick()
{
    runStateCommand(bills::StateCommand::UnAudit);
}

void Tfrmfinancebillmanagement::nzuofeiClick()
{
    runStateCommand(bills::StateCommand::Void);
}

void Tfrmfinancebillmanagement::sbexcelClick()
{
    const FinanceKind& k = m_listed ? *m_listed : kind();
    exportGrid(k.permission(finance::PrintExport), k.findCaption + QStringLiteral("单据列表"), k.findCaption,
               QStringLiteral("单据查询界面导出查询结果"));
}

void Tfrmfinancebillmanagement::sbmoreClick()
{
    pmmore->popup(QCursor::pos());
}
