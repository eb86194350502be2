#pragma once
// The list behaviour that the partner browser, the customer picker and the
// staff browser share: the class tree, the grid filled from the layout for
// the selected class or for the search words, and the record of the current
// row found by field name.

#include "BrowserFrame.h"
#include "ClassTrees.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>

class ClassBrowser {
public:
    using ClassList = std::function<QSqlQuery(const QStringList& fields, qint32 classId)>;
    using Search = std::function<QSqlQuery(const QStringList& fields, const QString& text)>;

    // `table` is the record table (and the layout's name); `loadTree` fills
    // the tree with its classes.
    ClassBrowser(const BrowserFrame& frame, const QString& table, std::function<bool(QTreeWidget*)> loadTree,
                 ClassList classList, Search search);

    // The class of the tree's current node; false without one.
    bool selectedClass(TBases* out) const;

    // The record id and name text of the grid's current row; empty when the
    // row holds none.
    QString currentId() const;
    QString currentName() const;

    // Rebuilds the tree without a selection; the grid keeps what it shows.
    void loadTree();
    // Selects the first class when the tree holds more than one.
    void selectFirstOfSeveral();
    // Empties the search box and lists the selected class.
    void showClass();
    // Lists the search hits of every class; a blank text lists the selected
    // class again. The focus stays where it is (Enter in the box keeps it).
    void search();
    // Makes the row of record `id` current; false when the grid has none.
    bool selectRecord(const QString& id);
    // After an edit or a delete: the search again, else the class.
    void refresh();

private:
    void fill(QSqlQuery& query, const QStringList& fields);

    BrowserFrame m_frame;
    QString m_table;
    std::function<bool(QTreeWidget*)> m_loadTree;
    ClassList m_classList;
    Search m_search;
};
