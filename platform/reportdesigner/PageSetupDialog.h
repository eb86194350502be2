#pragma once
// The designer's page setup dialog.

#include "reportengine/ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

namespace report {

// Paper (with custom sizes), orientation, margins, printer, title, default
// font and band heights.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const ReportTemplate& t, QWidget* parent = nullptr);
    // The template with the dialog's values.
    ReportTemplate result() const;

    QComboBox* cbPaper = nullptr;
    QDoubleSpinBox* spPaperW = nullptr;
    QDoubleSpinBox* spPaperH = nullptr;
    QComboBox* cbOrientation = nullptr;
    QDoubleSpinBox* spMargin[4] = {}; // left, top, right, bottom
    QLineEdit* edPrinter = nullptr;
    QLineEdit* edTitle = nullptr;
    QComboBox* cbFont = nullptr;
    QDoubleSpinBox* spFontSize = nullptr;
    QDoubleSpinBox* spBand[4] = {}; // in kBands order

private:
    void paperChosen(int index);
    void showPaper();
    ReportTemplate m_tmpl;
};

} // namespace report
