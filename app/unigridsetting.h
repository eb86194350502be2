#pragma once
// "表格设置": the column layout of one configurable grid (the rows of
// picxGridsetting with ftablename = l_tn). Callers test the administrators-only
// permission first and set the caption.

#include <QDialog>
#include <QString>

class QPushButton;
class StringGrid;

class Tfrmgridsetting : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmgridsetting(QWidget* parent = nullptr);

    QString l_tn;   // the layout name
    QString l_flag; // "BASE", "REPORT" or empty: with BASE or REPORT the two flags are fixed

    StringGrid* advgrid;
    QPushButton* btnsave;
    QPushButton* btncancel;

    enum Col {
        ColNo = 0,
        ColID,
        ColName,
        ColWidth,
        ColReadOnly,
        ColAlign,
        ColRequired,
        ColEditor,
        ColStr1,
        ColColID,
        ColCount
    };

    void FormShow();
    void FormDblClick();
    void LoadGridSettingRows();
    void btnsaveClick();
    void btncancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void setUpColumns();
    void setUpCellHooks();
    bool flagsFixed() const;
    bool m_shown = false;
};
