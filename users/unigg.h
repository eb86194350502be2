#pragma once
// "公告管理": the list of announcements with a filter by validity, and new,
// edit (double click), delete and export.

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;
class StringGrid;

class Tfrmgg : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmgg(QWidget* parent = nullptr);

    QLabel* lbTitle;
    QPushButton* sbAddGuige;
    QPushButton* sbdeleteGuige;
    QPushButton* sbexcel;
    QRadioButton* rball;
    QRadioButton* rbvalid;
    QRadioButton* rbdisvalid;
    StringGrid* advgrid;

    // 1 all, 2 valid, 3 invalid.
    void LoadAnnouncements(int filter);
    int chosenFilter() const;
    void sbAddGuigeClick();
    void advgridDblClickCell(int col, int row);
    void sbdeleteGuigeClick();
    void sbexcelClick();

private:
    bool allowed(qint32 permission);
    void reload();
};
