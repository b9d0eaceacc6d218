#include "frmmainscreen.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

frmMainScreen::frmMainScreen(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainScreen"));
    setWindowTitle(QStringLiteral("Callora"));
    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_toolbarRow = new QFrame(central);
    m_toolbarRow->setObjectName(QStringLiteral("pnlToolbar"));
    m_toolbarRow->setFixedHeight(kToolbarHeight - 4);
    new QHBoxLayout(m_toolbarRow);
    m_lineRow = new QFrame(central);
    m_lineRow->setObjectName(QStringLiteral("pnlLines"));
    new QHBoxLayout(m_lineRow);
    m_lineRow->hide();
    v->addWidget(m_toolbarRow);
    v->addWidget(m_lineRow);
    v->addStretch(1);
    setCentralWidget(central);
    // The background is the desktop's button-face colour.
    setAutoFillBackground(true);
    setPalette(QApplication::palette());
    resize(640, kToolbarHeight);
}

void frmMainScreen::showLineButtons(bool shown)
{
    m_lineRow->setVisible(shown);
    resize(width(), shown ? kWithLinesHeight : kToolbarHeight);
}

bool frmMainScreen::lineButtonsShown() const
{
    return m_lineRow->isVisibleTo(const_cast<frmMainScreen *>(this));
}
