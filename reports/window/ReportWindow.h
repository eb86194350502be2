#pragma once
// The one window of the report family (finders, statements, reports): a
// banner, a filter panel (kind, search words, date range with the quick-date
// menu, "显示小计"), a row of buttons, and the grid laid out by a layout and
// filled from a definition's table, with its floating footer. What a window
// adds (its own buttons and what they do) it adds through the few hooks
// here; the search, export, layout commands, banner picture and opening a
// bill by window key are done once, here.

#include "QuickDates.h"
#include "grid/GridBands.h"
#include "ReportRunner.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class StringGrid;

// Opens a window by its registry key with arguments; the report windows
// never link the windows they open. Each call opens a window of its own
// ("l_InterID" names the bill, 0 a new one), as a finder's drill-down does.
bool CanOpenWindow(const QString& key);
bool OpenWindowByKey(QWidget* parent, const QString& key, const QVariantMap& args);

// The tip of a command whose window or logic is not built yet.
inline const QString kNotProvided = QStringLiteral("尚未提供");

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString caption;     // window title
        QString bannerTitle; // the banner's text
        QString gridTitle;   // the caption above the grid
        QStringList kinds;   // the kind box's items; none: no kind box
        QString kindLabel = QStringLiteral("单据类型:");
        bool wordBox = true; // the search (or customer) box
        QString wordLabel = QStringLiteral("检索内容:");
        QString wordHint;
        bool subtotalBox = true;     // "显示小计"
        bool dates = true;           // the two date pickers (a report of all dates has none)
        bool quickDates = true;      // "快捷日期"
        bool longQuickDates = false; // the menu adds "上月" and "去年"
        bool banner = true;          // the banner above the filter panel
        QString searchCaption = QStringLiteral("搜索(刷新)");
        // Pages of grids (a report of several lists): each caption a page
        // with a grid of its own; advgrid is the grid of the page shown.
        QStringList pages;
        int minimumWidth = 794;
        QColor footerColour = QColor(0xF4, 0xC6, 0xD8);
    };

    explicit ReportWindow(const Options& options, QWidget* parent = nullptr);
    ~ReportWindow() override;

    // --- the filter panel (a window with boxes of its own adds their values)
    virtual report::Filters filters() const;
    void setDates(const QDate& from, const QDate& to);
    int kindIndex() const;
    void setKindIndex(int index); // without running a search

    // --- searching: lays the grid out from the definition's layout (three
    // rows), runs it and fills the grid in one pass. nullptr lays nothing out.
    void showDefinition(const report::Definition* def);
    // The same with the given filter values onto a grid of the pages (nullptr
    // the grid shown), laid out by the definition's layout or else its fixed
    // columns. The rows are written as the grid shows them.
    void showDefinition(const report::Definition* def, const report::Filters& filters, StringGrid* grid);
    // The table of the last search, every row written.
    const report::Table& lastTable() const;
    // The row kinds and numbers of the last search without writing its rows
    // (row: 0-based, as in lastTable().rows).
    int lastRowCount() const;
    report::Row::Kind lastRowKind(int row) const;
    QString lastRowNumber(int row) const;
    // Lays the grid out with fixed columns (rowCount rows) and fills it with
    // a table: what the statements and the statistics pages show.
    // grid: one of the pages' grids; nullptr the grid shown.
    void showTable(const QList<report::Column>& columns, const report::Table& table, StringGrid* grid = nullptr);
    // The same under a second header row of bands, laid on before the rows
    // so the grid sizes its columns once, at the height it shows them.
    void showTable(const QList<report::Column>& columns, const QList<report::ColumnBand>& bands,
                   const report::Table& table, StringGrid* grid = nullptr);

    // --- pages (Options::pages)
    int pageCount() const { return int(m_grids.size()); }
    int currentPage() const;
    void setCurrentPage(int page);
    StringGrid* pageGrid(int page) const { return m_grids.value(page); }
    // The strip above a page's grid, for the page's own controls.
    QHBoxLayout* pageStrip(int page) const { return m_strips.value(page); }

    // The row of filter controls, for a window's own boxes.
    QHBoxLayout* filterRow() const { return m_filters; }

    // Quick dates: set both dates, then searchRequested().
    void applyQuickDate(report::QuickDate which);

    // --- button cells: the field's cell of every data row of the last table
    // shown (never on subtotal, footer or the one empty row) painted as a
    // button on the grid (nullptr the grid shown); a click on it, or Space
    // or Return on it as the current cell, runs the handler (guarded) with
    // the grid row. The grid's next search takes them away. Returns how many.
    int addRowButtons(const QString& field, const QString& caption, std::function<void(int row)> handler,
                      StringGrid* grid = nullptr);
    // The caption of a grid row's button cell on the grid shown, empty when
    // it has none.
    QString rowButton(const QString& field, int row) const;

    // A second header row over the grid shown: bands spanning columns
    // (an empty list takes the row away). A definition's own bands
    // (Definition::headerBands) are laid on by showDefinition.
    void setHeaderBands(const QList<HeaderBand>& bands);

    // --- the selected row
    // The trimmed id cell of the current row: nullopt when the layout has no
    // id column; empty text on subtotal, footer and empty rows.
    std::optional<QString> selectedId(const QString& idField = QStringLiteral("FInterID")) const;
    // Writes a new state into the status cell of the current row only.
    void setSelectedCell(const QString& field, const QString& text);

    // --- commands every report window has
    // Export with its permission and log row; the button and grid stay
    // disabled while it runs. The file is asked for unless exportFile names it.
    void exportGrid(int permission, const QString& sheetName, const QString& logModule, const QString& logMemo);
    QString exportFile;
    // The layout editor for a layout (administrators only).
    void openGridSetting(const QString& caption, const QString& layout);
    // Column widths and order back to the layout of the last search.
    void saveGridWidths(const QString& logModule);
    // A new banner picture, copied over resource/querytop.jpg (administrators only).
    void changeBannerPicture();

    // --- building the button row and the "更多" menu
    QPushButton* addButton(const QString& objectName, const QString& caption, const QString& hint,
                           std::function<void()> handler);
    QAction* addMenuItem(QMenu* menu, const QString& caption, std::function<void()> handler);
    // Disables a button or menu item whose window or logic is not there yet.
    static void markNotProvided(QWidget* w);
    static void markNotProvided(QAction* a);

    // Runs a handler: a database error or any other failure ends it with an
    // error box and never leaves the event loop's call.
    void guarded(const std::function<void()>& handler);

    // Controls, named as the window's handlers read them.
    QLabel* aptitle = nullptr;
    QComboBox* edtype = nullptr;
    QLabel* lcscaption = nullptr; // the label of edcs
    QTabWidget* pc = nullptr;     // with pages only
    QComboBox* edcs = nullptr;
    QDateEdit* dtpfrom = nullptr;
    QDateEdit* dtpto = nullptr;
    QPushButton* spkuaijie = nullptr;
    QMenu* pmdate = nullptr;
    QCheckBox* cbshowxiaoji = nullptr;
    QPushButton* sbsearch = nullptr;
    QPushButton* sbexcel = nullptr;
    StringGrid* advgrid = nullptr;

signals:
    // The search button, Enter in the to-date, a quick date, a change of kind.
    void searchRequested();
    // A double-click on a grid row (never the header).
    void rowActivated(int row);
    // Another page is shown (Options::pages).
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // searchRequested() under the busy pointer, which shows at once.
    void requestSearch();
    QHBoxLayout* buildFilterPanel();
    StringGrid* makeGrid(QWidget* parent);
    void loadBanner();
    void fillGrid(StringGrid& grid, const report::Table& table);
    void fillGrid(StringGrid& grid, std::shared_ptr<const report::LazyTable> table);
    // The caption of a grid's button cell (addRowButtons), empty for none.
    QString rowButtonAt(const StringGrid& grid, int col, int row) const;

    Options m_options;
    QHBoxLayout* m_buttons = nullptr;
    QHBoxLayout* m_filters = nullptr;
    // The last search: written whole (m_table) or row by row (m_lazy, with
    // m_table made from it when first asked for).
    mutable report::Table m_table;
    mutable std::shared_ptr<const report::LazyTable> m_lazy;
    QList<StringGrid*> m_grids;
    QList<QHBoxLayout*> m_strips;
    // The button cells of each grid (addRowButtons): the rows, by grid row,
    // as the search wrote them.
    struct RowButtons {
        QString field;
        QString caption;
        std::vector<bool> rows;
        std::function<void(int row)> handler;
        mutable int col = 0; // where the field was last found (a column may be dragged)
    };
    QHash<const StringGrid*, RowButtons> m_rowButtons;
};

// Lays a grid out with fixed columns: column 0 the row number, then one
// column per entry with its caption, width and alignment, and the field
// name on the column's record so the fill and GetColIndex find it.
void LayOutColumns(StringGrid& grid, const QList<report::Column>& columns, int rowCount);

// Fills a laid-out grid with a runner's table in one pass: each column shows
// the field its record names (the one-row finance editors' recent lists use
// it beside their own header form).
void FillGridFromTable(StringGrid& grid, const report::Table& table);
// The same with the data rows written as the grid reads them; subtotal and
// footer rows, row numbers and colours at once.
void FillGridLazily(StringGrid& grid, std::shared_ptr<const report::LazyTable> table);

// A second header row on a grid laid out already: each band over the
// columns that show its fields (a band whose fields are not shown is left
// out); none gives the one-row header back.
void ApplyHeaderBands(StringGrid& grid, const QList<report::ColumnBand>& bands);

// Sizes every shown column to its header and the rows in sight; columns of
// width 0 stay out of sight.
void FitColumns(StringGrid& grid);
