#include "ProductTexts.h"

#include "BillFields.h"
#include "ItemTexts.h"

#include <QHash>

#include <optional>
#include <utility>

namespace bills {

using Texts = std::pair<QString, QString>; // model, specification as typed, trimmed

void TakeProductTexts(QList<BillLine>& lines)
{
    QHash<Texts, std::optional<itemtexts::OwnTexts>> found;
    for (BillLine& l : lines) {
        const QString model = l.trimmed(fld::FXINGHAO);
        if (model.isEmpty())
            continue;
        const Texts typed{model, l.trimmed(fld::FGUIGE)};
        auto it = found.constFind(typed);
        if (it == found.cend())
            it = found.insert(typed, itemtexts::ProductTexts(typed.first, typed.second));
        if (!*it)
            continue;
        // The clerk's own name stays: only a line left without one takes
        // the product's.
        if (l.trimmed(fld::FNAME).isEmpty())
            l.setText(fld::FNAME, (*it)->name);
        l.setText(fld::FXINGHAO, (*it)->model);
        l.setText(fld::FGUIGE, (*it)->spec);
    }
}

} // namespace bills
