/*
 * Gives the script windows their common frame, picture buttons, panels and wait pointer. The
 * widgets made here belong to the parent passed in, and placing a button is left to the caller.
 */
#include "scriptwidgets.h"

#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

void setUpScriptDialog(QDialog *dialog, const QString &name, QSize size)
{
    dialog->setObjectName(name);
    // CustomizeWindowHint drops the default title bar buttons, so only those named here appear.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(size);
    dialog->setBackgroundRole(QPalette::Button);
    dialog->setAutoFillBackground(true);
}

QToolButton *faceButton(QWidget *parent, const char *name, const QString &role, ButtonFace face)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(ButtonPicture(face)));
    b->setIconSize(QSize(kPictureSize, kPictureSize));
    b->setAccessibleName(role);
    b->setToolTip(role);
    // 615 twips make 41 pixels, which leaves a margin around the 32 pixel icon.
    b->resize(px(615), px(615));
    return b;
}

QFrame *raisedPanel(QWidget *parent, const char *name, QRect where)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setGeometry(where);
    return p;
}

void showFittedHint(QLabel *panel, const QString &hint)
{
    // Starts from the window's font, not the panel's, so a short hint after a long one returns to
    // full size. At 5 points shrinking stops, even if the hint is still too wide.
    QFont f = panel->window()->font();
    const int room = panel->contentsRect().width() - 2;
    while (f.pointSizeF() > 5 && QFontMetrics(f).horizontalAdvance(hint) > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    panel->setFont(f);
    panel->setText(hint);
}

BusyPointer::BusyPointer(QWidget *window) : m_window(window)
{
    m_window->setCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    // Sets the arrow, not the earlier pointer; the window must outlive this object.
    m_window->setCursor(Qt::ArrowCursor);
}
