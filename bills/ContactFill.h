#pragma once
// The short customer fill-in of the order and return editors: leaving the
// customer's name box brings the salesman from the customer master, and the
// phone, fax and address from the master or from the customer's newest bill
// of the editor's table (CSINFOSOURCE). The order fills only empty boxes,
// the return overwrites them (a value not found is written empty).

#include "CustomerFill.h"

#include <QHash>
#include <QString>

namespace bills {

struct ContactFillOptions {
    QString source;          // SourceMaster, SourceLatestBill; anything else: the salesman only
    bool overwrite = false;  // the return: every box is written
    QString billTable;       // the editor's table; one of our schema
};

// `name` trimmed and not empty; `current` the boxes as they stand, by column
// ("fcsphone"): a box not empty keeps its text unless `overwrite`. The
// answer names the columns to write: always "fyewuyuan", and of "fcsphone",
// "fcsfax", "faddress" those the source fills.
CustomerFill FillContact(const QString& name, const ContactFillOptions& o, const QHash<QString, QString>& current = {});

} // namespace bills
