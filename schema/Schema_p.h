#pragma once
// The schema's own parts that its files share (SchemaViews.cpp and
// SchemaStatements.cpp).

#include <QStringList>

namespace schema {

// The statements that create the print views (viewNames() in that order).
QStringList viewStatements();

} // namespace schema
