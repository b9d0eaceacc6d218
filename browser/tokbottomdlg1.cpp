/*
 * Builds a two-column grid of captions and values once, in the constructor, and fills the values
 * in the show event. The labels therefore hold no figures until the dialog is first shown, and
 * they are not refreshed while it stays open.
 */
#include "tokbottomdlg1.h"

#include "dialogparts.h"
#include "fileops.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TOKBottomDlg1::TOKBottomDlg1(QWidget *parent) : QDialog(parent)
{
    setDialogFrame(this, "TOKBottomDlg1", QStringLiteral("Drive Information"));
    auto *grid = new QGridLayout;
    int r = 0;
    // Adds one caption and value pair and returns the value label for showEvent to fill. The row
    // counter is captured by reference, so the order of the calls below is the order on screen.
    auto row
        = [this, grid, &r](const char *captionName, const QString &caption, const char *valueName) {
              auto *c = new QLabel(caption, this);
              c->setObjectName(QLatin1String(captionName));
              QLabel *v = nameLabel(this, valueName);
              grid->addWidget(c, r, 0);
              grid->addWidget(v, r, 1);
              ++r;
              return v;
          };
    Path = row("Label1", QStringLiteral("Path"), "Path");
    Size = row("Label2", QStringLiteral("Size"), "Size");
    Free = row("Label3", QStringLiteral("Free Space"), "Free");
    Used = row("Label4", QStringLiteral("Space Used"), "Used");
    Removable = row("Label5", QStringLiteral("Drive Type"), "Removable");
    grid->setColumnMinimumWidth(1, 200);
    grid->setHorizontalSpacing(16);

    OkButton
        = dialogButton(this, "OkButton", QStringLiteral("OK"), QStringLiteral("Click To Close"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    auto *v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addWidget(OkButton, 0, Qt::AlignHCenter);
}

void TOKBottomDlg1::showEvent(QShowEvent *e)
{
    // The folder is read once, so the path, the figures and the drive type all describe the same
    // place even if the current folder changes later.
    const QString here = QDir::currentPath();
    const DriveFigures f = driveFigures(here);
    const QString kb = QStringLiteral(" KBytes");
    Path->setText(QDir::toNativeSeparators(here));
    Size->setText(QString::number(f.sizeKb) + kb);
    Free->setText(QString::number(f.freeKb) + kb);
    Used->setText(QString::number(f.usedKb) + kb);
    Removable->setText(driveTypeText(int(driveTypeOf(here))));
    QDialog::showEvent(e);
}
