#pragma once
// Numbers of new bills: ten company-wide styles (SysParas.BILLNOSTYLE) built
// from the bill kind's prefix (cqStockBillType.FPrefix), the date and time, a
// caller prefix and a zero-padded serial (SysParas.BILLNODECIMAL digits,
// starting at SysParas.BEGINBILLNO) that continues the latest bill of the same
// kind and head. Nothing is reserved: the editors ask again when they save
// and refuse a number another bill has. The latest bill of a kind is the one
// with the largest id among the rows of its kind (billKinds()), the contract
// of the kind's FBillNoSQL, asked with our own statements so that indexes
// serve and nothing stored in the database is run as SQL.

#include <QDateTime>
#include <QString>

// callerPrefix: the head of styles 9 and 10 (the customer code of a delivery
// note); blanks trimmed; empty means "!!" and the kind's prefix.
QString GetNewBillNo(qint32 billKind, const QString& callerPrefix = QString());
QString GetNewBillNo(qint32 billKind, const QString& callerPrefix, const QDateTime& now);

// A new number of a kind whose table other kinds share (the delivery note
// and the return, the four stock kinds): numbers stay unique in the table,
// so a number another kind holds is passed over, serial by serial. With
// `passOwn` false `no` stays when only bills of the kind hold it (an editor
// refuses it, so the clerk sees why); an automatic bill, which nobody types,
// passes those too. A number that does not end in a digit is returned as it is.
QString PassNumbersOfOtherKinds(qint32 billKind, const QString& no, bool passOwn = false);

// The number after `no`: its trailing digits counted up, as wide as before
// (wider when they run over); empty when it does not end in a digit.
QString NextSerial(const QString& no);
