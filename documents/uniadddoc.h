#pragma once
// "公司文档": a new document with its file, or the name and description of a
// stored one (its file is replaced from the document store window only).

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The file dialogs' filter of the document store.
QString DocFileFilter();

class Tfrmadddoc : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmadddoc(QWidget* parent = nullptr);

    bool l_IFNEW = true;
    qint64 l_ItemID = 0;
    qint32 l_ParentID = 0;
    bool l_IFOK = false;

    QLineEdit* edname;
    QLineEdit* edfilename;
    QToolButton* btnBrowse;
    QPlainTextEdit* eddescription;
    QPushButton* btnYES;
    QPushButton* btnNO;

    void FormShow();
    void btnYESClick();
    void btnBrowseClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};
