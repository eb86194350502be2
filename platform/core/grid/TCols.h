#pragma once
// One column of a configurable grid: a copy of its picxGridsetting row, kept on
// the header cell of the column and moved with it. Code finds columns by
// ffieldname; beware the two flags whose 0 is the restrictive or including
// case: FReadOnly = 0 makes the column read-only, FIsSave = 0 makes it saved.

#include <QMetaType>
#include <QString>

struct TCols {
    qint32 FItemID = 0;
    qint32 FCOLID = 0;
    qint32 findex = 0;
    QString ftablename;
    QString fshowname;
    QString ffieldname;
    qint32 fwidth = 0;
    QString ftype;
    qint32 falign = 0;
    qint32 FIsSave = 0;
    qint32 FReadOnly = 0;
    QString FCalc;
    QString FHint;
    QString FEDITORTYPE;
    qint32 FNULL = 0;
    QString FSTR1;
    QString FSTR2;
    QString FSTR3;
    QString FSTR4;
    QString FSTR5;
};
Q_DECLARE_METATYPE(TCols)
