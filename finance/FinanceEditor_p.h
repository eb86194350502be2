#pragma once
// What the files of the finance editor share (FinanceEditorForm.cpp,
// FinanceEditorLookups.cpp, FinanceEditorCommands.cpp, FinanceEditorList.cpp);
// private to them.

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace finance {

const QString kRefused = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

// A list replaced under a box keeps what the box shows.
inline void setItemsKeepText(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    box->blockSignals(false);
}

inline QString textOf(const QWidget* w)
{
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* d = qobject_cast<const QDateEdit*>(w))
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    return QString();
}

inline void setTextOf(QWidget* w, const QString& text)
{
    if (auto* c = qobject_cast<QComboBox*>(w))
        c->setEditText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            d->setDate(day);
    }
}

} // namespace finance
