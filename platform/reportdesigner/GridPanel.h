#pragma once
// The designer's editor of the detail grid.

#include "DesignerDocument.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace report {

// The detail grid: whether there is one, its columns and its rows.
class GridPanel : public QWidget {
    Q_OBJECT
public:
    GridPanel(DesignerDocument* doc, QWidget* parent = nullptr);

    void addColumn(const QString& field);
    void removeColumn();
    void moveColumn(int by);
    // The grid as the editors show it, into the template (one edit).
    void commit();

    // Table columns.
    enum Col { ColField, ColCaption, ColWidth, ColAlign, ColFormat, ColTotal };
    QCheckBox* chGrid = nullptr;
    QTableWidget* table = nullptr;
    QDoubleSpinBox* spHeader = nullptr;
    QDoubleSpinBox* spRow = nullptr;
    QCheckBox* chLines = nullptr;
    QLineEdit* edTotalCaption = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;

private:
    void load();
    DesignerDocument* m_doc;
    double m_shownHeader = 0; // what the boxes showed after load
    double m_shownRow = 0;
    bool m_loading = false;
};

} // namespace report
