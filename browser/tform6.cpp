#include "tform6.h"

#include "dialogparts.h"
#include "tform5.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TForm6::TForm6(QWidget *parent) : QDialog(parent)
{
    setDialogFrame(this, "TForm6", QStringLiteral("Image Convert"));
    setToolTip(QStringLiteral("Image Conversion Options"));
    Kind = radioGroup("Kind", QStringLiteral("&Image Type"),
                      QStringLiteral("Image Format Selection"),
                      {"Bmp", "Gif", "Jpeg", "Pcx", "Png", "Tiff"});
    Color = radioGroup("Color", QStringLiteral("Color Depth"), QStringLiteral("Color Setting"),
                       {"Automatic", "16 Color", "256 Color", "True Color", "Vga", "Monochrome"});
    Label1 = new QLabel(QStringLiteral("Location For Converted Images"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = dialogEdit(this, "Edit1", QStringLiteral("Location For Converted Images"), 300);
    Label1->setBuddy(Edit1);
    BitBtn1 = cancelButton(this, "BitBtn1", QStringLiteral("Cancel Image Conversion"));
    BitBtn2 = okButton(this, "BitBtn2", QStringLiteral("Proceed With Image Conversion"));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
    BitBtn3 = dialogButton(this, "BitBtn3", QStringLiteral("&Browse"),
                           QStringLiteral("Browse For Target Directory"), QStyle::SP_DirOpenIcon);
    BitBtn3->setAutoDefault(false);
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        QString folder;
        if (BrowseTargetFolder(this, folder))
            Edit1->setText(QDir::toNativeSeparators(folder));
    });

    auto *groups = new QHBoxLayout;
    groups->addWidget(Kind);
    groups->addWidget(Color);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto *v = new QVBoxLayout(this);
    v->addLayout(groups);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    v->addLayout(buttons);
    // Tab runs as the buttons stand on the screen.
    setTabOrder(Edit1, BitBtn3);
    setTabOrder(BitBtn3, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);
}

QGroupBox *TForm6::radioGroup(const char *name, const QString &caption, const QString &hint,
                              const QStringList &captions)
{
    auto *g = new QGroupBox(caption, this);
    g->setObjectName(QLatin1String(name));
    g->setToolTip(hint);
    auto *v = new QVBoxLayout(g);
    for (const QString &c : captions) {
        auto *r = new QRadioButton(c, g);
        // The count is taken before the button is added, so numbering starts at 0: the buttons of
        // "Kind" are named Kind0 to Kind5.
        r->setObjectName(QLatin1String(name) + QString::number(v->count()));
        r->setToolTip(hint);
        v->addWidget(r);
    }
    // Radio buttons with the same parent exclude each other, so once one is checked, a click can
    // move the mark but not remove it. This first check gives itemIndex a real choice from the
    // start.
    items(g).constFirst()->setChecked(true);
    return g;
}

QList<QRadioButton *> TForm6::items(QGroupBox *group) const
{
    // Children are listed in the order they were created, which is the caption order; the index
    // methods depend on this.
    return group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly);
}

int TForm6::itemIndex(QGroupBox *group) const
{
    const QList<QRadioButton *> all = items(group);
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i)->isChecked())
            return i;
    // With no button checked the first entry counts as chosen, which keeps the table lookups
    // within range.
    return 0;
}

// The index must lie between 0 and the number of buttons less one, as it is not checked here.
// Checking one button unchecks its neighbour by itself.
void TForm6::setItemIndex(QGroupBox *group, int index)
{
    items(group).at(index)->setChecked(true);
}

ImageFormat TForm6::format() const
{
    // Same order as the Kind captions: "Jpeg" is the third button, index 2, and gives
    // ImageFormat::Jpeg.
    static const ImageFormat formats[] = {ImageFormat::Bmp, ImageFormat::Gif, ImageFormat::Jpeg,
                                          ImageFormat::Pcx, ImageFormat::Png, ImageFormat::Tiff};
    return formats[itemIndex(Kind)];
}

WriteDepth TForm6::depth() const
{
    // Same order as the Color captions: "True Color" has index 3 and gives WriteDepth::ColorTrue.
    static const WriteDepth depths[]
        = {WriteDepth::Automatic, WriteDepth::Color16, WriteDepth::Color256,
           WriteDepth::ColorTrue, WriteDepth::Vga,     WriteDepth::Monochrome};
    return depths[itemIndex(Color)];
}
