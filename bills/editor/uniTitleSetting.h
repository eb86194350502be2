#pragma once
// "单据标题文字设置": the caption and font editor of a bill header's labels,
// one grid row per label of the caption layout l_tn. Nothing is written
// before "保存(&Y)"; the save writes every row in one transaction.

#include <QDialog>

class QPushButton;
class StringGrid;

class Tfrmtitlesetting : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmtitlesetting(QWidget* parent = nullptr);

    QString l_tn; // the caption layout ("送货单表头文字")

    StringGrid* advgrid;
    QPushButton* btnsave;
    QPushButton* btncancel;
    QPushButton* Button1; // "恢复默认名称"

    // Columns of the grid.
    enum { ColId = 1, ColColId = 2, ColName = 3, ColSize = 4, ColFont = 5, ColColor = 6, ColStyle = 7, ColDefault = 8 };

    void FormShow();
    void LoadTitleSettingRows();
    void Button1Click();
    void btnsaveClick();
    // The colour cell painted in its colour (black when empty, unchanged
    // for a name that is not one of the sixteen).
    void paintColorCell(int row);

protected:
    void showEvent(QShowEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override; // FormDblClick: shows the default names

private:
    bool m_shown = false;
};
