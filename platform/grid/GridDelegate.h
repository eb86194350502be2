#pragma once
// Cell editors of StringGrid: number, date, text with a button, drop-down
// lists; check-box cells toggle on a click anywhere in the cell; button
// cells are painted as push buttons and pressed by a click on them.

#include "GridModel.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QStyledItemDelegate>

#include <functional>

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(GridModel* model, QObject* parent = nullptr);

    std::function<CellEditor(int col, int row)> editorOf;
    std::function<QStringList(int col, int row)> comboItemsOf;
    std::function<void(int col, int row)> ellipsClicked;
    // A cell's editor was made (before it is shown).
    std::function<void(QWidget* editor, int col, int row)> editorMade;
    std::function<QModelIndex()> currentIndex;
    // A figure (or a text of a column read whole) did not fit its cell by
    // `missing` pixels (the grid may widen the column by as much).
    std::function<void(int col, int missing)> figureCut;
    // A cell painted as a push button with this caption (empty: a plain
    // cell), and a left click released on it.
    std::function<QString(int col, int row)> buttonOf;
    std::function<void(int col, int row)> buttonClicked;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text a cell of option.rect shows: whole, "###" for a figure that
    // does not fit, other texts elided.
    QString shownText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The pixels a cell of option.rect lacks to show its figure whole, as
    // paint() would find them (0: whole, or no figure).
    int missingRoom(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // A pass over many cells begins (a paint, the grid measuring the rows in
    // sight): paint() and missingRoom() work the room of one cell shape out
    // once in it, not once for every cell.
    void beginPass() const;
    // fittedtext::TextWidth(), each text measured once per font.
    int textWidth(const QString& text, const QFont& font) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Whether the user changed the text of this editor since the cell's
    // text was put into it.
    static bool typedInto(const QWidget* editor);
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // The editor's own signals of a user's change mark it typed into.
    static void watchTyping(QWidget* editor, CellEditor kind);
    void fillEditor(QWidget* editor, const QModelIndex& index) const;
    // Fits the option's text into its text rectangle; the pixels a figure
    // (or any text of a column read whole) lost to "###" lacked, 0 when it
    // shows whole or is no figure.
    // keepRoom: within a pass (textRoom()).
    int fitText(QStyleOptionViewItem& option, int col, bool keepRoom) const;
    // What a cell's option is made for: a paint of the pass, a measure of
    // the pass (its text alone: no colours), or a cell alone.
    enum class Use { Paint, Measure, Alone };
    // The cell's option as paint() draws it: styled, its text fitted;
    // `missing` gets what fitText() found lacking.
    QStyleOptionViewItem fittedOption(const QStyleOptionViewItem& option, const QModelIndex& index, int* missing,
                                      Use use) const;
    // The width the style leaves the option's text; within a pass, kept for
    // cells whose room does not depend on their text.
    int textRoom(const QStyleOptionViewItem& option, bool keep) const;
    // The caption of a button cell, empty for a plain cell.
    QString buttonCaption(const QModelIndex& index) const;
    // A button cell: its ground as the row's, the button over the whole cell.
    void paintButton(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     const QString& caption) const;
    // The cell's option without the colours worked out to read on its ground.
    void initTextOption(QStyleOptionViewItem* option, const QModelIndex& index) const;

    GridModel* m_model;
    struct Room {
        const QStyle* style;
        const QWidget* widget;
        QSize size;
        QStyle::State state;
        QStyleOptionViewItem::ViewItemFeatures features;
        Qt::LayoutDirection direction;
        QStyleOptionViewItem::ViewItemPosition position;
        int room;
    };
    mutable QList<Room> m_rooms; // this pass's
    mutable QList<QPair<QFont, QHash<QString, int>>> m_widths;
};
