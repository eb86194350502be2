#pragma once
// The designer's property editor: the one selected control's properties.

#include "DesignerDocument.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace report {

// Properties of the one selected control. Every change is one edit.
class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    PropertyPanel(DesignerDocument* doc, QWidget* parent = nullptr);

    void setFieldNames(const QStringList& fields);
    // Writes what the editors show into the control (an edit when it differs).
    void commit();
    // Do the editors show something the control does not have yet?
    bool pending() const;

    // Picture file choice (a file dialog; tests replace it). Empty: cancelled.
    std::function<QString(QWidget*)> choosePictureFile;

    QLabel* kindLabel = nullptr;
    QLineEdit* edName = nullptr;
    QDoubleSpinBox* spX = nullptr;
    QDoubleSpinBox* spY = nullptr;
    QDoubleSpinBox* spW = nullptr;
    QDoubleSpinBox* spH = nullptr;
    QLineEdit* edText = nullptr;
    QComboBox* cbField = nullptr;
    QComboBox* cbParameter = nullptr;
    QComboBox* cbFormat = nullptr;
    QComboBox* cbFont = nullptr;
    QDoubleSpinBox* spFontSize = nullptr;
    QCheckBox* chBold = nullptr;
    QCheckBox* chItalic = nullptr;
    QCheckBox* chUnderline = nullptr;
    QLineEdit* edColor = nullptr;
    QComboBox* cbAlign = nullptr;
    QComboBox* cbVAlign = nullptr;
    QCheckBox* chWrap = nullptr;
    QCheckBox* chBorder = nullptr;
    QDoubleSpinBox* spPen = nullptr;
    QLineEdit* edFill = nullptr;
    QPushButton* btnPicture = nullptr;
    QPushButton* btnClearPicture = nullptr;

private:
    void buildFrame();
    void createEditors();
    void layOutEditors();
    void connectEditors();
    void load();
    Control fromEditors() const;
    void pickPicture();
    void clearPicture();
    void pickColor(QLineEdit* target);
    double keep(double old, const QDoubleSpinBox* s) const;

    DesignerDocument* m_doc;
    QPushButton* m_btnColor = nullptr; // the colour and fill pickers
    QPushButton* m_btnFill = nullptr;
    QHash<const QDoubleSpinBox*, double> m_shown; // what the boxes showed after load
    QFormLayout* m_form = nullptr;
    // The form's rows that hold several editors, by name: load() shows the
    // rows a control's kind has.
    struct {
        QLayout* style = nullptr; // bold, italic, underline
        QLayout* color = nullptr;
        QLayout* wrap = nullptr; // wrap and border
        QLayout* fill = nullptr;
        QLayout* picture = nullptr;
    } m_rows;
    QWidget* m_editors = nullptr;
    QLabel* m_none = nullptr;
    bool m_loading = false;
};

} // namespace report
