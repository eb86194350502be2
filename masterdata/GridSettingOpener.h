#pragma once
// The column-layout editor "表格设置" belongs to the application, which
// stands above the master-data windows; it hands its opener in at start so
// that the master-data windows can open it without linking upwards.

#include <QString>

#include <functional>

class QWidget;

// Opens the layout editor modally: its caption, the layout name (l_tn) and
// the layout kind (l_flag: "BASE", "REPORT" or empty).
using GridSettingOpener =
    std::function<void(QWidget* parent, const QString& caption, const QString& layout, const QString& flag)>;

void SetGridSettingOpener(GridSettingOpener opener);
bool HasGridSettingOpener();

// False when the application handed in no opener.
bool OpenGridSetting(QWidget* parent, const QString& caption, const QString& layout, const QString& flag);
