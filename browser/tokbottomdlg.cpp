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
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setMinimumWidth(50);
    StatusBar1->addWidget(StatusPanel0);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(Area, 1);
    v->addWidget(StatusBar1);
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
        plat::messageBox(this, ImageCodec::readFailedText(typeName), QStringLiteral("Information"),
                         plat::MsgIcon::Information);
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
