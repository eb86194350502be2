#pragma once
// The designer's list of the template's parameters.

#include "DesignerDocument.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace report {

// The template's parameters: name, type, default value, format.
class ParameterPanel : public QWidget {
    Q_OBJECT
public:
    ParameterPanel(DesignerDocument* doc, QWidget* parent = nullptr);

    void addParameter();
    void removeParameter();
    void commit();

    enum Col { ColName, ColType, ColValue, ColFormat };
    QTableWidget* table = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;

private:
    void load();
    DesignerDocument* m_doc;
    bool m_loading = false;
};

} // namespace report
