#pragma once
// "公司文档管理": the document store window. The class tree on the left (with
// the viewer list of each class), the documents of the selected class on the
// right above the preview pane; new, edit, delete, replace the file,
// download, show, search and export.

#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class StringGrid;

namespace docs {
class DocViewer;
}

class Tfrmdoc : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmdoc(QWidget* parent = nullptr);
    ~Tfrmdoc() override;

    QLabel* lbTitle;
    QLineEdit* edsearch;
    QToolButton* sbsearch;
    QToolButton* sbaddclass;
    QToolButton* sbaddmodel;
    QToolButton* sbedit;
    QToolButton* sbdelete;
    QPushButton* sbtvce;
    QTreeWidget* tvdoc;
    QMenu* pm;
    QAction* N1;
    QAction* N2;
    QLabel* ptitle;
    QPushButton* btnshowdoc;
    QPushButton* sbupload;
    QPushButton* sbdownload;
    QPushButton* sbAddGuige;
    QPushButton* sbdeleteGuige;
    QPushButton* sbexcel;
    StringGrid* advgrid;
    docs::DocViewer* WebBrowser;
    QSplitter* splitter;

    // The path of the document file last staged for showing.
    QString l_FilePath;

    void FormShow();
    void tvdocChange();
    void sbsearchClick();
    void btnshowdocClick();
    void advgridDblClick();
    void sbAddGuigeClick();
    void sbdeleteGuigeClick();
    void sbuploadClick();
    void sbdownloadClick();
    void sbexcelClick();
    void sbaddclassClick();
    void sbaddmodelClick();
    void sbeditClick();
    void sbdeleteClick();
    void sbtvceClick();
    void N1Click();

    // Fills the list with the documents of a class (0: every class) that
    // match the search text; a class the user may not view is refused and
    // the list keeps its rows.
    void LoadDocList(qint32 classId, const QString& search = QString());
    // Each true when it saved or wrote a file.
    bool DownloadDoc(qint64 itemId);
    bool ReplaceDocFile(qint64 itemId);
    bool ExtractDocToTemp(qint64 itemId);

    // The selected class node; nullptr when none is selected.
    QTreeWidgetItem* selectedClass() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The parts of the constructor, in order.
    void buildTreeControls();
    void buildListControls();
    void layOut();
    void wireHandlers();
    bool allowed(qint32 permission);
    void refusal();
    qint64 currentItemId() const;
    QString currentItemName() const;
    void rebuildTree(bool expand);
    void showStaged(const QString& path, const QString& fileName);
    bool m_shown = false;
};
