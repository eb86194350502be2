#pragma once
// The bill types of cqStockBillType as the settings window lists them and
// the bill-type editor changes them: display name, number prefix and
// description. The kind's own name and number never change.

#include <QList>
#include <QString>

namespace billtypes {

struct BillTypeRow {
    int typeId = 0;
    QString name;
    QString captionName;
    QString prefix;
    QString description;
};

// The shown rows (FHide 0) by FTypeID.
QList<BillTypeRow> LoadBillTypeRows();

// The row of that kind; empty texts when there is none.
BillTypeRow LoadBillType(int typeId);

// The first refusal for the entries (trimmed here), with the box to focus
// ("edcaptionname" or "edprefix"); empty when they may be stored. Every other
// row counts, hidden ones too; equality is letter for letter.
QString CheckBillType(int typeId, const QString& captionName, const QString& prefix, QString* focus = nullptr);

// Writes the three trimmed texts to the row. Throws DbError.
void SaveBillType(int typeId, const QString& captionName, const QString& prefix, const QString& description);

} // namespace billtypes
