/*
 * Runs the template designer over one report object that is filled from the template file and
 * written back to it. The first show loads the file, collects the field names the designer can
 * offer and hands them over. A save posts the designer's edits into the report, writes the file
 * and keeps a copy in m_saved, which closing compares with the report to decide whether to ask.
 * OpenTemplateDesigner wraps this for the print chooser; path and query have to be set before
 * exec(), and the file carries the result back.
 */
#include "uniReportDesign.h"

#include "BillPrintData.h"
#include "MsgBox.h"
#include "HandlerGuard.h"
#include "PrintParaFields.h"
#include "reportdesigner/ReportDesigner.h"
#include "reportengine/ReportError.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QVBoxLayout>

TReportDesignForm::TReportDesignForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportDesignForm"));
    setWindowTitle(QStringLiteral("模板设计"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);

    auto* bar = new QWidget(this);
    btnSave = new QPushButton(QStringLiteral("保存模板"), bar);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setAutoDefault(false);
    btnSaveClose = new QPushButton(QStringLiteral("保存并关闭"), bar);
    btnSaveClose->setObjectName(QStringLiteral("btnSaveClose"));
    btnSaveClose->setDefault(true);
    auto* barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(6, 4, 6, 4);
    barLay->addWidget(btnSave);
    barLay->addWidget(btnSaveClose);
    barLay->addStretch(1);

    myGRDesigner = new report::ReportDesigner(this);
    myGRDesigner->setReport(&myGridppReport);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(myGRDesigner, 1);
    resize(1280, 800);

    connect(btnSave, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnSaveClick(); }); });
    connect(btnSaveClose, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnSaveCloseClick(); }); });
    // The designer's own save button: the window saves, the designer does not.
    connect(myGRDesigner, &report::ReportDesigner::saveRequested, this,
            [this] { RunHandler(this, [this] { SaveTemplate(); }); });
}

TReportDesignForm::~TReportDesignForm() = default;

void TReportDesignForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    // The close is queued because exec() starts its event loop only after show() returns; a
    // reject() from inside the show event would find no loop to end. Nothing is loaded at this
    // point, so the base reject() is enough.
    if (!FormShow())
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
}

bool TReportDesignForm::FormShow()
{
    try {
        myGridppReport.LoadFromFile(l_FilePath + l_FileName);
    } catch (const report::ReportError& e) {
        MsgBox::warning(this, e.message(), e.details());
        return false;
    }
    // Taken right after the load, so a window closed without edits compares equal.
    m_saved = myGridppReport.templ();
    QStringList fields;
    // The field list also serves a template that has no grid yet: the
    // designer is where the grid gets made.
    if (!l_SQL.trimmed().isEmpty()) {
        // The constants every print carries first, then the query's columns.
        QVariantMap constants{{QStringLiteral("空白内容"), QString()}};
        fields << QStringLiteral("空白内容");
        for (const auto& [name, value] : GetPrintParas()) {
            constants.insert(name, value);
            fields << name;
        }
        myGridppReport.setConstantFields(constants);
        myGridppReport.setDetailQuery(sql::defaultDb(), l_SQL, l_Binds);
        try {
            const QSqlRecord rec = sql::exec(l_SQL, l_Binds).record();
            // Names are compared without regard to case and the constants win: with a print
            // parameter A and query columns a and FQty the list becomes 空白内容, A, FQty.
            for (int i = 0; i < rec.count(); ++i)
                if (!fields.contains(rec.fieldName(i), Qt::CaseInsensitive))
                    fields << rec.fieldName(i);
        } catch (const std::exception& e) {
            // Without the field list the template can still be designed.
            qWarning().noquote() << "template designer: detail query:" << e.what();
        }
    }
    myGRDesigner->setFieldNames(fields);
    myGRDesigner->Reload();
    // reject() asks about edits only once this is set; after a failed load there is no template to
    // save.
    m_loaded = true;
    return true;
}

bool TReportDesignForm::SaveTemplate()
{
    try {
        // Post() comes first, or edits still held by the designer would be missing from the file.
        // m_saved moves only after the write succeeded, so after a failed save closing still asks.
        myGRDesigner->Post();
        myGridppReport.SaveToFile(l_FilePath + l_FileName);
        m_saved = myGridppReport.templ();
        return true;
    } catch (const std::exception&) {
        MsgBox::warning(this, QStringLiteral("打印模板【") + l_FileName + QStringLiteral("】保存失败！！！"));
        return false;
    }
}

void TReportDesignForm::btnSaveClick()
{
    SaveTemplate();
}

void TReportDesignForm::btnSaveCloseClick()
{
    if (SaveTemplate())
        accept();
}

// Reached by Esc and by the title bar's close button; btnSaveCloseClick() ends through accept()
// and does not ask.
void TReportDesignForm::reject()
{
    // Edits posted by a save that failed are still unsaved.
    if (m_loaded && (myGRDesigner->Dirty() || !(myGridppReport.templ() == m_saved))) {
        if (MsgBox::question(this,
                             QStringLiteral("打印模板【") + l_FileName + QStringLiteral("】已修改，是否保存？"))) {
            // A save that fails keeps the window open with the edits still in it.
            if (!SaveTemplate())
                return;
        } else {
            // The edits go into the report object only; the file stays as saved.
            myGRDesigner->Post();
        }
    }
    QDialog::reject();
}

void SetUpTemplateDesigner(TReportDesignForm& f, const QString& name, const QString& workFile,
                           const billprint::DetailSource& detail)
{
    const QFileInfo file(workFile);
    // Only the folder is taken from workFile; the file name is built from `name`, so for template
    // A the working file has to be A.grf in that folder.
    f.l_FilePath = QDir::toNativeSeparators(file.absolutePath() + QLatin1Char('/'));
    f.l_FileName = name + QStringLiteral(".grf");
    f.l_SQL = detail.sql;
    f.l_Binds = detail.binds;
}

void OpenTemplateDesigner(QWidget* parent, const QString& name, int, const QString& workFile,
                          const billprint::DetailSource& detail)
{
    TReportDesignForm f(parent);
    SetUpTemplateDesigner(f, name, workFile, detail);
    f.exec();
}
