/*
 * Declares the log window, a plain widget whose control pointers are set by buildControls during
 * construction. Searching and deleting share one filter, held in dtpfrom, dtpend and edusername.
 */
#pragma once
// "系统操作日志": reads the operation log by days and user, and deletes the
// entries a filter matches.

#include <QDate>
#include <QWidget>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class StringGrid;

// The handlers are ordinary methods, not slots; the constructor connects them through lambdas.
class TfrmOperationRecord : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOperationRecord(QWidget* parent = nullptr);

    QLabel* ptitle;
    QPushButton* spb;
    QMenu* quickDates;
    QAction* ntoday;
    QAction* ntoyestory;
    QAction* ntotwoday;
    QAction* ntothreeday;
    QAction* ntoweek;
    QAction* ntomonth;
    QAction* ntoyear;
    QDateEdit* dtpfrom;
    QDateEdit* dtpend;
    QComboBox* edusername;
    QPushButton* sbsearch;
    QPushButton* sbdelete;
    QPushButton* sbexcel;
    StringGrid* advgrid;

    void FormShow();
    void sbsearchClick();
    // Fills advgrid from the given filter without reading the pickers; sbsearchClick passes their
    // values in.
    void LoadOperationLog(const QDate& from, const QDate& to, const QString& user);
    void sbdeleteClick();
    void sbexcelClick();
    // Sets both pickers and searches.
    void quickDate(const QDate& from, const QDate& to);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildControls();
    void layOut();
    void connectQuickDates();
};
