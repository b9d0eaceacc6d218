#include "setupwidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLayout>
#include <QToolButton>

void setUpSetupDialog(QDialog *dialog, const QString &name, const QString &caption)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont f = dialog->font();
    f.setBold(true);
    dialog->setFont(f);
    dialog->setAutoFillBackground(true);
    dialog->setPalette(QApplication::palette());
    if (dialog->layout())
        dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QToolButton *makePictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture,
                               const QString &role)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setIconSize(QSize(32, 32));
    b->setFixedSize(48, 48);
    b->setAccessibleName(role);
    b->setToolTip(role);
    // Pressing a button takes the focus, so a box being left is finished
    // (and its leave rule run) before the button acts.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

namespace {
QComboBox *makeNumberList(QWidget *parent, const QString &name, int first, int last)
{
    auto *l = new QComboBox(parent);
    l->setObjectName(name);
    for (int v = first; v <= last; ++v)
        l->addItem(QString::number(v));
    l->setCurrentIndex(-1);
    return l;
}
} // namespace

QComboBox *makeComList(QWidget *parent, const QString &name)
{
    return makeNumberList(parent, name, 1, 8);
}

QComboBox *makeIrqList(QWidget *parent, const QString &name)
{
    return makeNumberList(parent, name, 2, 15);
}

int chosenNumber(const QComboBox *list)
{
    return list->currentIndex() < 0 ? 0 : list->currentText().toInt();
}

void chooseNumber(QComboBox *list, int value)
{
    list->setCurrentIndex(list->findText(QString::number(value)));
}
