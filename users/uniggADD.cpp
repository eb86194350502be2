/*
 * Edits one announcement and saves it to the announcement store. The caller sets l_IFNEW and, for
 * an existing one, l_ItemID before exec; the first showEvent then runs FormShow, which puts in the
 * defaults and loads the stored values over them. btnYESClick collects the fields, saves and
 * reports back through l_IFOK and l_ItemID. After a cancel l_IFOK is still false, which is how the
 * caller tells the two endings apart.
 */
#include "uniggADD.h"

#include "AnnouncementStore.h"
#include "CheckListEdit.h"
#include "HandlerGuard.h"
#include "DialogKeys.h"
#include "MsgBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmggADD::TfrmggADD(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmggADD"));
    setWindowTitle(QStringLiteral("公告"));
    edCaption = new QLineEdit;
    edCaption->setObjectName(QStringLiteral("edCaption"));
    edcontent = new QPlainTextEdit;
    edcontent->setObjectName(QStringLiteral("edcontent"));
    edcontent->setToolTip(QStringLiteral("回车 : Ctrl+Enter"));
    edusers = new CheckListEdit;
    edusers->setObjectName(QStringLiteral("edusers"));
    edvalid = new QCheckBox(QStringLiteral("是否生效"));
    edvalid->setObjectName(QStringLiteral("edvalid"));
    edvalid->setChecked(true);
    // The dates are set by the program; the editor does not offer them.
    edbegdate = new QDateEdit;
    edbegdate->setObjectName(QStringLiteral("edbegdate"));
    edenddate = new QDateEdit;
    edenddate->setObjectName(QStringLiteral("edenddate"));
    edfilename = new QLineEdit;
    edfilename->setObjectName(QStringLiteral("edfilename"));
    // Hidden but still in use: the date fields carry the period from FormShow to btnYESClick. The
    // list type is spelled out because pointers to different widget classes do not deduce to one
    // type.
    for (QWidget* w : std::initializer_list<QWidget*>{edbegdate, edenddate, edfilename}) {
        w->setEnabled(false);
        w->setVisible(false);
    }
    for (QDateEdit* d : {edbegdate, edenddate})
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));

    auto* captionLabel = new QLabel(QStringLiteral("标题:"));
    QFont bold = captionLabel->font();
    bold.setBold(true);
    captionLabel->setFont(bold);
    auto* form = new QFormLayout;
    form->addRow(captionLabel, edCaption);
    form->addRow(QStringLiteral("内容:"), edcontent);
    form->addRow(QStringLiteral("公告用户:"), edusers);
    form->addRow(QString(), edvalid);

    btnYES = new QPushButton(QStringLiteral("确定(&Y)"));
    btnYES->setObjectName(QStringLiteral("btnYES"));
    btnNO = new QPushButton(QStringLiteral("取消(&C)"));
    btnNO->setObjectName(QStringLiteral("btnNO"));
    for (QPushButton* b : {btnYES, btnNO})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnYES);
    buttons->addWidget(btnNO);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    // Being in the layout makes the dialog the parent of the hidden fields too, so they are
    // deleted with it.
    v->addWidget(edbegdate);
    v->addWidget(edenddate);
    v->addWidget(edfilename);
    v->addLayout(buttons);
    resize(480, 360);

    connect(btnYES, &QPushButton::clicked, this, [this] { RunHandler(this, [this] { btnYESClick(); }); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
    InstallEnterMovesFocus(this);
}

void TfrmggADD::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first showing fills the fields; a later one would discard the user's input.
    if (!m_shown) {
        m_shown = true;
        RunHandler(this, [this] { FormShow(); });
    }
}

void TfrmggADD::FormShow()
{
    const QDate today = QDate::currentDate();
    edbegdate->setDate(today);
    // The default period covers three days counting today: opened on the 1st, it ends on the 3rd.
    // A stored announcement replaces it below.
    edenddate->setDate(today.addDays(2));
    edusers->clear();
    for (const users::Recipient& r : users::AnnouncementUsers())
        edusers->addItem(r.name, r.id);
    // Stands for the case that nobody is ticked; a new announcement starts this way.
    edusers->setText(users::kAllUsers);
    setWindowTitle(l_IFNEW ? QStringLiteral("公告 【新增】") : QStringLiteral("公告 【编辑】"));
    if (l_IFNEW)
        return;
    const std::optional<users::Announcement> a = users::LoadAnnouncement(l_ItemID.toLongLong());
    if (!a)
        return;
    edCaption->setText(a->caption);
    edcontent->setPlainText(a->content);
    // Text in another format gives an invalid date, and the default set above then stays; each of
    // the two dates is tested on its own.
    const QDate beg = QDate::fromString(a->begDate, QStringLiteral("yyyy-MM-dd"));
    const QDate end = QDate::fromString(a->endDate, QStringLiteral("yyyy-MM-dd"));
    if (beg.isValid())
        edbegdate->setDate(beg);
    if (end.isValid())
        edenddate->setDate(end);
    edvalid->setChecked(a->valid);
    // Users no longer valid are not in the list: they tick nothing.
    for (qint64 id : a->recipients) {
        // 0 is not matched to an entry: recipients of 0 and 7 tick only 7, and 0 alone ticks
        // nothing and ends in the text for all users below.
        if (id == 0)
            continue;
        for (int i = 0; i < edusers->count(); ++i) {
            // Matched by the id given to addItem, not by name or position, so the order of the
            // list does not matter.
            if (edusers->value(i) == id) {
                edusers->setChecked(i, true);
                break;
            }
        }
    }
    if (edusers->checkedValues().isEmpty())
        edusers->setText(users::kAllUsers);
}

void TfrmggADD::btnYESClick()
{
    // Trimmed only for this test; the caption is saved as typed, outer blanks included.
    if (edCaption->text().trimmed().isEmpty()) {
        MsgBox::information(this, QStringLiteral("必须输入【标题】！"));
        edCaption->setFocus();
        return;
    }
    // Only the displayed text is set here; the recipients saved below come from the ticks.
    if (edusers->checkedValues().isEmpty())
        edusers->setText(users::kAllUsers);
    users::Announcement a;
    // Id 0 marks the announcement as new, whatever l_ItemID holds.
    a.id = l_IFNEW ? 0 : l_ItemID.toLongLong();
    a.caption = edCaption->text();
    a.content = edcontent->toPlainText();
    // The same format FormShow parses; changing it in one place only would make stored dates
    // unreadable there.
    a.begDate = edbegdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    a.endDate = edenddate->date().toString(QStringLiteral("yyyy-MM-dd"));
    a.valid = edvalid->isChecked();
    a.recipients = edusers->checkedValues();
    // Takes over the id the store returns, so that after adding, l_ItemID names the saved
    // announcement. If saving throws, the lines below are skipped: l_IFOK stays false and the
    // dialog is not accepted.
    l_ItemID = QString::number(users::SaveAnnouncement(a));
    l_IFOK = true;
    accept();
}
