#include "setupwidgets.h"

#include "platform/ui.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

void setUpSetupDialog(QDialog *dialog, const QString &name, const QString &caption)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    // Changing the flags hides a window that is already visible, so this belongs before the dialog
    // is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont f = dialog->font();
    f.setBold(true);
    // Child widgets without a font of their own inherit the bold face.
    dialog->setFont(f);
    plat::useButtonFace(dialog);
    // Only a layout installed before this call gets the constraint, so build the dialog's contents
    // first.
    if (dialog->layout())
        dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QToolButton *makePictureButton(QWidget *parent, const QString &name, QStyle::StandardPixmap picture,
                               const QString &role)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    // The icon comes from the parent's style, so parent must not be null here.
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
QComboBox *makeNumberList(QWidget *parent, const QString &name, int first, int last,
                          const QString &role)
{
    auto *l = new QComboBox(parent);
    l->setObjectName(name);
    l->setAccessibleName(role);
    for (int v = first; v <= last; ++v)
        l->addItem(QString::number(v));
    // Adding the first entry to an empty list selects it; -1 undoes that, so the list does not
    // show a number nobody chose.
    l->setCurrentIndex(-1);
    return l;
}
} // namespace

QComboBox *makeComList(QWidget *parent, const QString &name)
{
    return makeNumberList(parent, name, 1, 8, QStringLiteral("COM"));
}

QComboBox *makeIrqList(QWidget *parent, const QString &name)
{
    return makeNumberList(parent, name, 2, 15, QStringLiteral("IRQ"));
}

int chosenNumber(const QComboBox *list)
{
    // 0 means nothing chosen and cannot clash with an entry, as the lists start at 1 and 2.
    return list->currentIndex() < 0 ? 0 : list->currentText().toInt();
}

void chooseNumber(QComboBox *list, int value)
{
    // A value not in the list gives index -1 and clears the choice, so 0 from chosenNumber goes
    // back in as no choice.
    list->setCurrentIndex(list->findText(QString::number(value)));
}

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    // Only the text role changes; the rest of the widget's palette is kept.
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

QFrame *makeFramePanel(QWidget *parent, const QString &name, QFrame::Shadow shadow)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(shadow);
    return f;
}

StatusPanel makeStatusPanel(QWidget *parent)
{
    StatusPanel p;
    p.panel = makeFramePanel(parent, QStringLiteral("pnlStatus"));
    p.panel->setAutoFillBackground(true);
    QFont statusFont = parent->font();
    statusFont.setPointSizeF(9.75);
    p.line1 = new QLabel(p.panel);
    p.line1->setObjectName(QStringLiteral("lblStatus1"));
    p.line2 = new QLabel(p.panel);
    p.line2->setObjectName(QStringLiteral("lblStatus2"));
    for (QLabel *l : {p.line1, p.line2}) {
        l->setFont(statusFont);
        l->setAlignment(Qt::AlignCenter);
    }
    p.button = new QPushButton(p.panel);
    p.button->setObjectName(QStringLiteral("cmdButton"));
    // Shown only to continue after an error; Enter elsewhere never reaches it.
    p.button->setAutoDefault(false);
    p.button->hide();
    return p;
}

ButtonPanel makeButtonPanel(QWidget *parent, bool vertical, bool withComAddresses)
{
    ButtonPanel p;
    p.panel = makeFramePanel(parent, QStringLiteral("Panel3D1"));
    // The casts give both branches one type, which the conditional operator needs for two
    // unrelated pointer types.
    p.layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(p.panel))
                        : static_cast<QBoxLayout *>(new QHBoxLayout(p.panel));
    if (withComAddresses) {
        p.comAddresses
            = makePictureButton(p.panel, QStringLiteral("Command3D1"), QStyle::SP_ComputerIcon,
                                QStringLiteral("COM Addresses"));
        p.layout->addWidget(p.comAddresses);
    }
    p.cancel = makePictureButton(p.panel, QStringLiteral("cmdCancel"),
                                 QStyle::SP_DialogCancelButton, QStringLiteral("Cancel"));
    p.save = makePictureButton(p.panel, QStringLiteral("cmdSave"), QStyle::SP_DialogSaveButton,
                               QStringLiteral("Save"));
    // The order of adding is the order on screen: COM Addresses when wanted, then Cancel, then
    // Save, from the top or from the leading side.
    p.layout->addWidget(p.cancel);
    p.layout->addWidget(p.save);
    return p;
}
