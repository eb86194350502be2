#pragma once
// The print parameters (cqprintpara): named texts that every print query
// offers as constant columns, so templates can show them.

#include <QList>
#include <QPair>
#include <QString>

// The select-list prefix "'' as 空白内容,'value' as "name",...," that print
// queries put after "select ". Values are written as string literals with
// quotes doubled and names as quoted identifiers, so no stored text can
// change the statement. Rows without a name are left out.
QString GetPrintParaFields();

// The same parameters as (name, value) pairs, in the same order, for a print
// layer that takes named constants rather than columns.
QList<QPair<QString, QString>> GetPrintParas();
