#pragma once
// One print parameter (a row of cqprintpara): the check and store behind the
// dialog "打印参数". A parameter's name becomes a field name of every print,
// so it must read as one; names are compared without letter case because
// the print's fields are.

#include <QString>

namespace printparas {

inline const QString kReservedName = QStringLiteral("空白内容");

// Letters (Chinese included), digits and "_", not starting with a digit, at
// most 50 characters.
bool IsValidParaName(const QString& name);

struct PrintPara {
    QString name;
    QString value;
};

// The row of that key; empty texts when there is none.
PrintPara LoadPara(qint64 itemId);

// The first refusal text for the input (names and texts trimmed), with the
// box to focus ("name" or "value"); empty when the input may be stored.
// `itemId` is the row being edited, 0 for a new one.
QString CheckPara(const QString& name, const QString& value, qint64 itemId, QString* focus);

// Stores the trimmed name and text: a new row (itemId 0; key and order the
// largest plus one) or the edited row. Returns the row's key.
qint64 SavePara(qint64 itemId, const QString& name, const QString& value);

} // namespace printparas
