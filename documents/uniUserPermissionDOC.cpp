/*
 * Edits the viewer list of the class l_ClassID, which must be set before the first show. The left
 * grid offers the non-administrators and the right one holds those admitted; a double click copies
 * a user to the right or removes him there. The right grid is the working copy: nothing is stored
 * until btnYESClick collects its ids. Row 0 is the header, and a grid without users still keeps
 * one blank data row, so an empty ColId is what marks an empty list.
 */
#include "uniUserPermissionDOC.h"

#include "HandlerGuard.h"
#include "DocStore.h"
#include "grid/StringGrid.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

enum Col { ColNo = 0, ColId = 1, ColName = 2 };

StringGrid* userGrid(const QString& objectName, const QString& hint)
{
    auto* g = new StringGrid;
    g->setObjectName(objectName);
    g->setToolTip(hint);
    g->setEditable(false);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setColCount(3);
    g->setRowCount(2);
    const QStringList headers = {QString(), QStringLiteral("职员ID"), QStringLiteral("姓名")};
    // Width 0 keeps the user id out of sight, yet the handlers still read it from the cells; it is
    // the key for finding duplicates and for saving.
    const int widths[] = {30, 0, 140};
    for (int c = 0; c < 3; ++c) {
        g->setCells(c, 0, headers[c]);
        g->setCellAlignment(c, 0, Qt::AlignCenter);
        g->setColWidth(c, widths[c]);
    }
    return g;
}

void fill(StringGrid* g, const QList<docs::UserEntry>& users)
{
    // Emptied to one data row, then one row per user.
    g->setRowCount(2);
    // Shrinking to two rows leaves the old text in row 1, which would remain visible if the new
    // list is empty.
    g->clearRow(1);
    int r = 1;
    for (const docs::UserEntry& u : users) {
        // The first user takes the data row that is already there. Three users therefore need two
        // added rows and are numbered 1 to 3.
        if (r > 1)
            g->addRow();
        g->setCells(ColNo, r, QString::number(r));
        g->setCells(ColId, r, u.id);
        g->setCells(ColName, r, u.name);
        ++r;
    }
}

} // namespace

TfrmUserPermissionDOC::TfrmUserPermissionDOC(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserPermissionDOC"));
    setWindowTitle(QStringLiteral("允许查看该目录的用户"));
    // With these hints the title bar has no close button, so the mouse leaves the dialog through
    // its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    NONPRICEGRID = userGrid(QStringLiteral("NONPRICEGRID"), QStringLiteral("双击选择"));
    ALLEMPLOYEEGRID = userGrid(QStringLiteral("ALLEMPLOYEEGRID"), QStringLiteral("双击删除"));
    btnYES = new QPushButton(QStringLiteral("确定"));
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    // Without a default button, pressing Enter in a grid does not save or close the dialog.
    for (QPushButton* b : {btnYES, btnNO})
        b->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("所有用户列表")));
    left->addWidget(NONPRICEGRID, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("允许用户列表")));
    right->addWidget(ALLEMPLOYEEGRID, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("说明: 未设置允许用户表示所有用户都可浏览")));
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* v = new QVBoxLayout(this);
    v->addLayout(lists, 1);
    v->addLayout(buttons);
    resize(460, 380);

    connect(NONPRICEGRID, &StringGrid::dblClickCell, this, [this](int, int row) { NONPRICEGRIDDblClick(row); });
    connect(ALLEMPLOYEEGRID, &StringGrid::dblClickCell, this, [this](int, int row) { ALLEMPLOYEEGRIDDblClick(row); });
    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmUserPermissionDOC::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

// If the class no longer exists, the title shows an empty name and the right grid starts empty.
// The left grid lists users already admitted as well; the double click handler sorts out repeats.
void TfrmUserPermissionDOC::FormShow()
{
    const std::optional<docs::DocClass> c = docs::LoadClass(l_ClassID);
    setWindowTitle(QStringLiteral("允许查看该目录的用户  【") + (c ? c->name : QString()) + QStringLiteral("】"));
    fill(NONPRICEGRID, docs::NonAdminUsers());
    fill(ALLEMPLOYEEGRID, c ? docs::ListedUsers(c->permission) : QList<docs::UserEntry>{});
}

void TfrmUserPermissionDOC::NONPRICEGRIDDblClick(int row)
{
    if (row < 1 || row > NONPRICEGRID->lastDataRow())
        return;
    const QString id = NONPRICEGRID->cells(ColId, row).trimmed();
    if (id.isEmpty())
        return;
    const int last = ALLEMPLOYEEGRID->lastDataRow();
    // A user already on the right is not added again, so his id is saved once.
    for (int r = 1; r <= last; ++r) {
        if (ALLEMPLOYEEGRID->cells(ColId, r) == id)
            return;
    }
    int target = last;
    // The last row is blank only when the list is empty, and is then reused. With two users
    // listed, last is 2, a row is added and the third user goes into row 3.
    if (!ALLEMPLOYEEGRID->cells(ColId, last).trimmed().isEmpty()) {
        ALLEMPLOYEEGRID->addRow();
        target = ALLEMPLOYEEGRID->lastDataRow();
    }
    ALLEMPLOYEEGRID->setCells(ColId, target, id);
    ALLEMPLOYEEGRID->setCells(ColName, target, NONPRICEGRID->cells(ColName, row));
}

void TfrmUserPermissionDOC::ALLEMPLOYEEGRIDDblClick(int row)
{
    if (row < 1 || row > ALLEMPLOYEEGRID->lastDataRow())
        return;
    if (ALLEMPLOYEEGRID->cells(ColId, row).trimmed().isEmpty())
        return;
    // The last remaining data row is cleared, not removed, because the other handlers count on row
    // 1 being there.
    if (ALLEMPLOYEEGRID->lastDataRow() > 1)
        ALLEMPLOYEEGRID->removeRows(row);
    else
        ALLEMPLOYEEGRID->clearRow(row);
    const int last = ALLEMPLOYEEGRID->lastDataRow();
    // Closes the gap in the numbering: after row 2 of 4 is removed, the former rows 3 and 4 become
    // 2 and 3.
    for (int r = 1; r <= last; ++r)
        ALLEMPLOYEEGRID->setCells(ColNo, r, QString::number(r));
    // The loop above has also numbered the blank row of an empty list, so that number is taken off
    // again.
    if (last == 1 && ALLEMPLOYEEGRID->cells(ColId, 1).isEmpty())
        ALLEMPLOYEEGRID->setCells(ColNo, 1, QString());
}

// Saves the right grid as the complete new list. Its blank row is skipped, so an empty grid yields
// no ids, and an empty list admits everybody: removing the last user opens the class to all
// instead of closing it.
void TfrmUserPermissionDOC::btnYESClick()
{
    QStringList ids;
    for (int r = 1; r <= ALLEMPLOYEEGRID->lastDataRow(); ++r) {
        const QString id = ALLEMPLOYEEGRID->cells(ColId, r).trimmed();
        if (!id.isEmpty())
            ids << id;
    }
    // Comes before l_IFOK is set, so a failed write is not reported to the caller as a success.
    docs::SetViewers(l_ClassID, ids);
    l_IFOK = true;
    accept();
}
