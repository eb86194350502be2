#pragma once
// The grid layout "cqproduct" that a new database starts with.

#include <QSqlDatabase>

// The product list "cqproduct" of the product browser and picker: FModelID in
// column 1 (the picker sends it, the handlers read it), name, model and
// specification in columns 4, 5 and 6 (questions and log memos quote them);
// the link properties and memos as columns out of sight, whose captions
// label the product editor's boxes. Inserts nothing for a layout that has rows.
void SeedProductLayouts(const QSqlDatabase& db);
