#pragma once
// The header of a bill editor, built from the kind's header fields: up to
// three blocks one below the other, each a few rows of label and control.
// Each control carries the name the Parts give it ("edcs") and maps to one
// column of the bill table; labels take their captions from the kind's
// caption layout when it has one.

#include "BillKinds.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QDateEdit;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace bills {

class BillHeader : public QWidget {
    Q_OBJECT
public:
    BillHeader(const BillKind& kind, QWidget* parent = nullptr);

    // The control of a header field, by control name ("edcs") or column ("fcs").
    QWidget* control(const QString& name) const;
    QLabel* label(const QString& control) const { return m_labels.value(control); }
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    QDateEdit* date(const QString& name) const;

    // Texts by column ("fcs"); a date reads and writes "yyyy-MM-dd".
    QString value(const QString& column) const;
    void setValue(const QString& column, const QString& text);

    // Where each block ends (its bottom edge): the folding header shows
    // blocks by height.
    QWidget* block(int n) const { return m_blocks.value(n - 1); }
    // Room after the last pair of a block's rows for extra controls.
    QGridLayout* blockLayout(int n) const { return m_layouts.value(n - 1); }

    // Captions, fonts and colours from the caption layout by FCOLID (the
    // labels keep their own captions without rows).
    void applyCaptions();
    // Edit mode: Edit, Combo, List and Date controls open; view mode: closed.
    void setEditable(bool on);

signals:
    void edited(); // the user changed a value

private:
    const BillKind* m_kind;
    QHash<QString, QWidget*> m_controls; // control name and column, lower-cased
    QHash<QString, QLabel*> m_labels;
    QList<QWidget*> m_blocks;
    QList<QGridLayout*> m_layouts;
};

} // namespace bills
