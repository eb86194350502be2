#pragma once
// A finder's row of a bill kind, built from the kind's registry row
// (bills/BillKinds): caption, table, ftype, module, editor, layouts, the
// layout editor's captions, the log module and the delete order. The finder
// adds only the query builders, which live beside their SQL.

#include "BillKinds.h"
#include "window/BillFinder.h"

// The display name of a registered kind: the module text of log rows.
template <int TypeId>
QString registeredKindName()
{
    const bills::BillKind* k = bills::registeredKind(TypeId);
    return k ? k->displayNameText() : QString();
}

// The grid layout of a registered kind's finder list: the detail list's
// is the registry's, the summary list's the same with "2".
inline QString finderLayout(int typeId, bool summary)
{
    const QString layout = bills::registeredKind(typeId)->finder.layout;
    return summary ? layout + QLatin1Char('2') : layout;
}

template <int TypeId>
FinderKind finderKindOf(const report::Definition& (*detail)(), const report::Definition& (*summary)())
{
    const bills::BillKind& k = *bills::registeredKind(TypeId);
    FinderKind f;
    f.caption = k.finder.caption;
    f.table = k.table;
    f.ftype = k.ftype;
    f.module = k.module;
    f.editorKey = k.windowKey;
    f.billKind = k.typeId;
    const QString setting = QStringLiteral("表格设置 - 查询") + k.finder.layout.section(QLatin1Char('-'), 1);
    f.layouts[0] = finderLayout(TypeId, false);
    f.layouts[1] = finderLayout(TypeId, true);
    f.settingCaptions[0] = setting;
    f.settingCaptions[1] = setting + QLatin1Char('2');
    f.builders[0] = detail;
    f.builders[1] = summary;
    f.billName = &registeredKindName<TypeId>;
    f.deleteStateFirst = k.finder.deleteStateFirst;
    return f;
}
