#pragma once
// The bill kinds: their cqStockBillType rows as a new database holds them,
// and the process-wide record of their number prefixes and display names.

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct TBillParas {
    QString BillPrefix_sd, BillPrefix_ss, BillPrefix_st, BillPrefix_sk, BillPrefix_pi, BillPrefix_po, BillPrefix_fs,
        BillPrefix_fz, BillPrefix_ci, BillPrefix_co, BillPrefix_cg, BillPrefix_fk, BillPrefix_ct;
    QString BillName_sd, BillName_ss, BillName_st, BillName_sk, BillName_pi, BillName_po, BillName_fs, BillName_fz,
        BillName_ci, BillName_co, BillName_cg, BillName_fk, BillName_ct;
};

extern TBillParas BillParas;

// One bill kind with its starting cqStockBillType row.
struct BillKindDef {
    int typeId;
    QString code;        // sd, ss, ... the ending of the TBillParas fields
    QString name;        // FName, fixed
    QString prefix;      // FPrefix
    QString description; // FDescription
    int index;           // FIndex
    QString table;       // FTableName
    QString idField;     // FInterIDFieldByName
    QString condition;   // the rows of this kind in `table`
    QString TBillParas::*prefixField;
    QString TBillParas::*nameField;
    // [STOCKSELECTED] <type id>: the warehouse an editor of the kind starts
    // at until one is chosen; empty: the kind remembers no warehouse.
    QString warehouse = {};

    // FBillNoSQL: the id of the latest bill of the kind; ends in a condition
    // so the numbering can append " and ..." to it.
    QString billNoSql() const;
};

// The thirteen kinds, in FTypeID order.
const QList<BillKindDef>& billKinds();
const BillKindDef* billKind(int typeId);

// Fills BillParas from cqStockBillType: prefix and display name of each of
// the thirteen kinds, as stored (not trimmed); other rows are passed over.
void LoadBillTypes(const QSqlDatabase& db);
void LoadBillTypes();
