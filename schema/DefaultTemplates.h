#pragma once
// The print templates a new database starts with: at least one for every
// print function, so a new company prints proper bills on its first day.
// Each reads the columns of its function's print view (or, for the
// functions that print their caller's own query, that query's columns) and
// the letterhead print parameters 公司名称, 公司地址 and 联系方式.

#include "reportengine/ReportTemplate.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct DefaultTemplate {
    QString name;
    int gongneng = 0;
    QString description;
    report::ReportTemplate tmpl;
};

QList<DefaultTemplate> DefaultTemplates();

void WriteDefaultTemplate(const QSqlDatabase& db, const DefaultTemplate& t);

// Replaces each stored default template that is still exactly as an
// earlier program wrote it with today's; a template its user changed, and
// one of his own under a default's name, stay as they are. The number
// replaced.
int RefreshDefaultTemplates(const QSqlDatabase& db);

// Writes every default template into cq_doc_template (inside the creator's
// transaction).
void WriteDefaultTemplates(const QSqlDatabase& db);
