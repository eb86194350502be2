#pragma once
// The field names the bill logic relies on. Layouts are configurable, so
// lines and headers are keyed by field name (compared without letter case);
// these constants make a misspelt name fail to compile.

#include "BillState.h"

#include <QString>

namespace bills::fld {

#define MERLO_FIELD(name) inline const QString name = QStringLiteral(#name);

// line columns
MERLO_FIELD(FENTRYID)
MERLO_FIELD(FBIANMA)
MERLO_FIELD(FNAME)
MERLO_FIELD(FXINGHAO)
MERLO_FIELD(FGUIGE)
MERLO_FIELD(FGUIGE1)
MERLO_FIELD(FGUIGE2)
MERLO_FIELD(FGUIGE3)
MERLO_FIELD(FGUIGE4)
MERLO_FIELD(FGUIGE5)
MERLO_FIELD(FCOLOR)
MERLO_FIELD(FPACK)
MERLO_FIELD(FUNIT)
MERLO_FIELD(FUNIT2)
MERLO_FIELD(FCOMPANY)
MERLO_FIELD(FQTY)
MERLO_FIELD(FPRICE)
MERLO_FIELD(FAMOUNT)
MERLO_FIELD(FQTY2)
MERLO_FIELD(FPRICE2)
MERLO_FIELD(FZHEKOU)
MERLO_FIELD(FZHEKOUAMOUNT)
MERLO_FIELD(FAMOUNTBEFORE)
MERLO_FIELD(FSHUILV)
MERLO_FIELD(FGRCB)
MERLO_FIELD(FWEIGHT)
MERLO_FIELD(FJIANQTY)
MERLO_FIELD(FQUOTEINTERID)
MERLO_FIELD(FQUOTEENTRYID)
MERLO_FIELD(FDESCRIPTION)

// header columns
MERLO_FIELD(FINTERID)
MERLO_FIELD(FBILLNO)
MERLO_FIELD(FDATE)
MERLO_FIELD(FBILLSTATUS)
MERLO_FIELD(FCS)
MERLO_FIELD(FCSBIANMA)
MERLO_FIELD(FSTOCK)
MERLO_FIELD(FZHIDAN)

#undef MERLO_FIELD

// FGUIGE1..5, FCQTY1..10, FTDQTY1..4, FLINKPROPERTY1..5 by number.
QString guigePart(int i);
QString colourQty(int i);
QString derivedQty(int i);
QString linkProperty(int i);

// Bill states as stored in FBillStatus.
inline const QString StateOpen = QStringLiteral("未审核");
inline const QString StateAudited = QStringLiteral("已审核");
inline const QString StateSignedBack = QStringLiteral("已签回");
inline const QString StateVoid = billstate::kVoid;

} // namespace bills::fld
