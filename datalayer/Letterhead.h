#pragma once
// The company letterhead that printed bills carry: rows 1 to 3 of
// cqprintpara (name, address, contact line).

#include <QString>

struct Letterhead {
    QString name;
    QString address;
};

// The first two shown rows in display order: the name, and the address
// (the name again when only one row is shown). Empty when none is shown.
Letterhead LoadLetterhead();

// Row 3 of the letterhead: "电话：" + phone, then "  传真：" + fax, each only when given.
QString LetterheadContactLine(const QString& phone, const QString& fax);

// Writes name, address and contact line to rows 1, 2 and 3 in one
// transaction. Throws DbError.
void SaveLetterhead(const QString& name, const QString& address, const QString& contactLine);
