#pragma once
// The rows of one layout as the layout editor shows and writes them.

#include <QList>
#include <QString>

struct GridSettingRow {
    qint32 FItemID = 0;
    QString fshowname;
    qint32 fwidth = 0;
    qint32 FReadOnly = 0; // 0 read-only, -1 editable, other values as stored
    qint32 falign = 0;    // -1 left, 0 centre, 1 right
    qint32 FNULL = 0;     // -1 required, 0 not
    QString FEDITORTYPE;
    QString FStr1;
    qint32 FCOLID = 0;
};

// The rows of a layout that the editor offers (fsethide = 0), in findex order.
QList<GridSettingRow> LoadGridSettingRows(const QString& layout);

// One row of the editor as the user left it.
struct GridSettingEdit {
    QString id;      // the row's FItemID as shown; rows with an empty id are skipped
    QString caption; // empty keeps the stored caption
    QString width;   // empty is 0; a column of width 0 is always read-only
    bool readOnly = false;
    QString alignment; // "靠左", "居中", "靠右"; anything else keeps the stored value
    bool required = false;
};

// The alignment texts of the editor and their codes.
QString AlignmentText(qint32 falign); // empty for a code other than -1, 0, 1
bool AlignmentCode(const QString& text, qint32* code);

// Writes every row in one transaction: all rows or none.
void SaveGridSettingRows(const QList<GridSettingEdit>& rows);
