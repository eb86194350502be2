#pragma once
// A finder's row of a bill kind, built from the kind's registry row
// (bills/BillKinds): caption, table, ftype, module, editor, layouts, the
// layout editor's captions, the log module and the delete order. The finder
// adds only the query builders, which live beside their SQL.

#include "BillKinds.h"
#include "window/BillFinder.h"

// The grid layout of a registered kind's finder list: the detail list's
// is the registry's, the summary list's the same with "2".
inline QString finderLayout(int typeId, bool summary)
{
    const QString layout = bills::registeredKind(typeId)->finder.layout;
    return summary ? layout + QLatin1Char('2') : layout;
}

// The row of any registered kind, with the builders of its two lists.
inline FinderKind finderKindOf(int typeId, std::function<const report::Definition&()> detail,
                               std::function<const report::Definition&()> summary)
{
    const bills::BillKind& k = *bills::registeredKind(typeId);
    FinderKind f;
    f.caption = k.finder.caption;
    f.table = k.table;
    f.ftype = k.ftype;
    f.module = k.module;
    f.editorKey = k.windowKey;
    f.billKind = k.typeId;
    const QString setting = QStringLiteral("表格设置 - 查询") + k.finder.layout.section(QLatin1Char('-'), 1);
    f.layouts[0] = finderLayout(typeId, false);
    f.layouts[1] = finderLayout(typeId, true);
    f.settingCaptions[0] = setting;
    f.settingCaptions[1] = setting + QLatin1Char('2');
    f.builders[0] = std::move(detail);
    f.builders[1] = std::move(summary);
    // The display name of the kind: the module text of log rows.
    f.billName = [typeId] {
        const bills::BillKind* kind = bills::registeredKind(typeId);
        return kind ? kind->displayNameText() : QString();
    };
    f.deleteStateFirst = k.finder.deleteStateFirst;
    return f;
}

template <int TypeId>
FinderKind finderKindOf(const report::Definition& (*detail)(), const report::Definition& (*summary)())
{
    return finderKindOf(TypeId, detail, summary);
}
