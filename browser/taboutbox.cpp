/*
 * Draws the program's icon in code and lays out the fixed-size About dialog around it. The icon
 * function keeps no state, so other windows can ask for the same picture without an image file;
 * the dialog's constructor calls it for its own label. The widgets are built once in that
 * constructor, and the OK button ends the dialog through accept().
 */
#include "taboutbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

QIcon programIcon()
{
    // A small framed landscape: sky, sun and a hill.
    QPixmap pm(32, 32);
    // A new pixmap has undefined contents, so it is cleared before painting; what the shapes leave
    // uncovered stays transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(150, 200, 255));
    p.drawRect(3, 5, 26, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QPoint(21, 12), 4, 4);
    p.setBrush(QColor(60, 150, 60));
    // The ellipse starts at y 17 and is 18 high, which passes the 32-pixel edge, so its bottom is
    // cut off and the rest reads as a hill.
    p.drawEllipse(QRect(0, 17, 24, 18));
    p.end();
    return QIcon(pm);
}

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setPixmap(programIcon().pixmap(32, 32));
    ProductName = new QLabel(QStringLiteral("Pixoria"), panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    Version = new QLabel(QStringLiteral("Version 1.00"), panel);
    Version->setObjectName(QStringLiteral("Version"));
    Comments = new QLabel(QStringLiteral("A thumbnail browser for image files."), panel);
    Comments->setObjectName(QStringLiteral("Comments"));
    auto *g = new QGridLayout(panel);
    g->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
    g->addWidget(ProductName, 0, 1);
    g->addWidget(Version, 1, 1);
    g->addWidget(Comments, 2, 0, 1, 2);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *v = new QVBoxLayout(this);
    v->addWidget(panel);
    v->addWidget(OKButton, 0, Qt::AlignHCenter);
}
