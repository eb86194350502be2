/*
 * Builds the about box and closes it on a mouse press. The constructor makes the labels and then
 * calls FormShow(), which fills them from SysParas, so those values must be set before the box is
 * created. A press on a label is caught by eventFilter(), one on the bare dialog by
 * mousePressEvent(), and both accept the dialog.
 */
#include "UNIABOUT.h"

#include "AppHome.h"
#include "SysParas.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

TFRMABOUT::TFRMABOUT(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 - 禾岚科技"));
    auto* v = new QVBoxLayout(this);
    ilogo = new QLabel;
    linfo1 = new QLabel;
    linfo2 = new QLabel;
    linfo3 = new QLabel;
    luser = new QLabel;
    auto* res = new QLabel(QStringLiteral("本系统要求的最低屏幕分辨率1024*768"));
    for (QLabel* l : {ilogo, linfo1, linfo2, linfo3, luser, res}) {
        l->setTextFormat(Qt::PlainText);
        l->installEventFilter(this);
        v->addWidget(l);
    }
    // As large as its layout wants and no larger: it grows with the font, and
    // a window manager shows no resize frame along its foot.
    v->setSizeConstraint(QLayout::SetFixedSize);
    FormShow();
}

void TFRMABOUT::FormShow()
{
    // Appends to the title already set, so a second call would add the version twice.
    setWindowTitle(windowTitle() + QStringLiteral("   (版本号 : ") + SysParas.IN_VERSION + QLatin1Char(')'));
    linfo1->setText(QStringLiteral("  系统名称: ") + SysParas.SoftName);
    linfo2->setText(QStringLiteral("  系统版本: ") + SysParas.Version);
    linfo3->setText(QStringLiteral("  使用范围: 中小微型企业商户、个体户或个人用来\n") + QString(21, QLatin1Char(' '))
                    + QStringLiteral("管理送货单以及管理商品进出、收款"));
    const QString logo = AppHome::shipped(QStringLiteral("resource/logo.gif"));
    // Without the file the label stays empty and the box still opens.
    if (QFile::exists(logo))
        ilogo->setPixmap(QPixmap(logo));
    luser->setText(QStringLiteral("【") + SysParas.UserName + QStringLiteral("】"));
}

void TFRMABOUT::mousePressEvent(QMouseEvent* e)
{
    QDialog::mousePressEvent(e);
    accept();
}

bool TFRMABOUT::eventFilter(QObject* o, QEvent* e)
{
    // A click anywhere closes the box.
    if (e->type() == QEvent::MouseButtonPress) {
        accept();
        // Ends the event here; passed on, it could reach mousePressEvent() through the label and
        // accept again.
        return true;
    }
    return QDialog::eventFilter(o, e);
}
