#pragma once
// A drop-down check list: a read-only line showing the ticked items'
// texts as "[a,b]" and a button that drops down the list to tick them in.

#include <QWidget>

class QFrame;
class QLineEdit;
class QListWidget;
class QToolButton;

class CheckListEdit : public QWidget {
    Q_OBJECT
public:
    explicit CheckListEdit(QWidget* parent = nullptr);

    // One item with a value (a user id) behind it.
    void addItem(const QString& text, qint64 value);
    void clear();
    int count() const;
    qint64 value(int i) const;
    bool isChecked(int i) const;
    void setChecked(int i, bool on);
    QList<qint64> checkedValues() const;

    // The shown text: "[a,b]" of the ticked items, or whatever was set.
    QString text() const;
    void setText(const QString& text);

    // Shows or hides the drop-down list.
    void showDropDown();
    void hideDropDown();

    QListWidget* list() const { return m_list; }
    QLineEdit* line() const { return m_line; }

private:
    void refreshText();

    QLineEdit* m_line;
    QToolButton* m_drop;
    QFrame* m_popup;
    QListWidget* m_list;
};
