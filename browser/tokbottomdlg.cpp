#include "tokbottomdlg.h"

#include "imagecodec.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

void makeImageWindow(QWidget *w, const char *name, const QString &caption)
{
    w->setObjectName(QLatin1String(name));
    w->setWindowTitle(caption);
    w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QLabel *layOutWithStatusBar(QWidget *w, QWidget *picture, QStatusBar **statusBar)
{
    auto *bar = new QStatusBar(w);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    auto *panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("StatusPanel0"));
    panel->setMinimumWidth(50);
    bar->addWidget(panel);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(picture, 1);
    v->addWidget(bar);
    *statusBar = bar;
    return panel;
}

TOKBottomDlg::TOKBottomDlg(QWidget *parent) : QWidget(parent)
{
    makeImageWindow(this, "TOKBottomDlg", QStringLiteral("Image"));
    PMultiImage1 = new QLabel;
    PMultiImage1->setObjectName(QStringLiteral("PMultiImage1"));
    PMultiImage1->setAccessibleName(QStringLiteral("Image"));
    PMultiImage1->setAlignment(Qt::AlignCenter);
    Area = new QScrollArea(this);
    Area->setFrameShape(QFrame::NoFrame);
    Area->setAlignment(Qt::AlignCenter);
    Area->setWidget(PMultiImage1);
    Area->setBackgroundRole(QPalette::Window);
    StatusPanel0 = layOutWithStatusBar(this, Area, &StatusBar1);
}

bool TOKBottomDlg::setImageName(const QString &name, const QString &typeName)
{
    m_picture = QImage();
    PMultiImage1->clear();
    PMultiImage1->resize(0, 0);
    const QFileInfo fi(name);
    if (!fi.isFile() || !fi.isReadable())
        return false;
    const DecodedImage d = ImageCodec::read(name);
    if (!d.ok()) {
        plat::messageBox(this, ImageCodec::readFailedText(typeName, d.reason),
                         QStringLiteral("Information"), plat::MsgIcon::Information);
        return true;
    }
    m_picture = d.image;
    PMultiImage1->setPixmap(QPixmap::fromImage(m_picture));
    PMultiImage1->resize(m_picture.size());
    return true;
}

void TOKBottomDlg::CopyToClipboard() const
{
    if (!m_picture.isNull())
        QGuiApplication::clipboard()->setImage(m_picture);
}

void TOKBottomDlg::FormActivate()
{
    QSize want = PMultiImage1->size() + QSize(10, 45);
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        want = want.boundedTo(s->availableGeometry().size());
    resize(want);
}

void TOKBottomDlg::showEvent(QShowEvent *e)
{
    FormActivate();
    QWidget::showEvent(e);
}
