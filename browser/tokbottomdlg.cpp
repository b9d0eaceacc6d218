#include "tokbottomdlg.h"

#include "browser/imaging/imagecodec.h"

#include "platform/files.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <unistd.h>

void makeImageWindow(QWidget *w, const char *name, const QString &caption)
{
    w->setObjectName(QLatin1String(name));
    w->setWindowTitle(caption);
    // Naming hints replaces the default title bar set, so there is no maximize button; Qt::Window
    // keeps it a separate window even when it has a parent.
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
    // By the name's own bytes: a name that is not valid UTF-8 is viewed too.
    const QByteArray path = plat::encodeFileName(name);
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || ::access(path.constData(), R_OK) != 0)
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
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) {
        resize(want);
        return;
    }
    // The desktop's frame counts: the window with its frame stays on the
    // screen, so the status bar with the file name is always seen. The
    // frame is known once the window manager has put it round the window;
    // the window is fitted again when it is activated.
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QRect room = s->availableGeometry();
    want = want.boundedTo(room.size().shrunkBy(frame));
    resize(want);
    QRect placed(outer.topLeft(), want.grownBy(frame));
    if (placed.right() > room.right())
        placed.moveRight(room.right());
    if (placed.bottom() > room.bottom())
        placed.moveBottom(room.bottom());
    if (placed.left() < room.left())
        placed.moveLeft(room.left());
    if (placed.top() < room.top())
        placed.moveTop(room.top());
    if (placed.topLeft() != outer.topLeft())
        move(placed.topLeft());
}

void TOKBottomDlg::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TOKBottomDlg::showEvent(QShowEvent *e)
{
    FormActivate();
    QWidget::showEvent(e);
}
