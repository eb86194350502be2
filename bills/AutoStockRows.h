#pragma once
// The automatic stock rows of a source bill, found by the source's kind
// (fautotypeid) and id (fautoid): voided and deleted with their source. The
// writer that makes them is AutoStock.h. Both join the caller's transaction.

#include <QString>

namespace bills::autostock {

// Sets every automatic row of the source bill to `status` ("已作废" when the
// source is voided); rows of other kinds with the same fautoid stay.
int SetStatus(int autoTypeId, qint64 sourceId, const QString& status);

// Removes the automatic rows of a deleted source bill.
int Delete(int autoTypeId, qint64 sourceId);

} // namespace bills::autostock
