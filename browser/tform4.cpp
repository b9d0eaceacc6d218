#include "tform4.h"

#include "dialogparts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm4::TForm4(QWidget *parent) : QDialog(parent)
{
    setDialogFrame(this, "TForm4", QStringLiteral("Rename File"));
    Label1 = new QLabel(QStringLiteral("New Name For File"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = nameLabel(this, "Label2");
    Label2->setTextInteractionFlags(Qt::NoTextInteraction);
    // This text stands only until the opener puts the real file name here.
    Label2->setText(QStringLiteral("Filename"));
    Edit1 = dialogEdit(this, "Edit1", QStringLiteral("New File Name"), 220);
    Label1->setBuddy(Edit1);
    BitBtn1 = okButton(this, "BitBtn1", QStringLiteral("Change File Name"));
    BitBtn2 = cancelButton(this, "BitBtn2", QStringLiteral("Cancel Change"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label2);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    v->addLayout(buttons);
    // OK goes straight to accept with no look at the text, so an empty or unchanged name also
    // reaches the caller as accepted.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm4::showEvent(QShowEvent *e)
{
    // The dialog is kept between uses and would give the focus back to the
    // button last clicked; the new name is typed at once.
    Edit1->setFocus();
    QDialog::showEvent(e);
}
