#include "tform5.h"

#include "dialogparts.h"
#include "fileops.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool CopyConfirmed = false;

TForm5::TForm5(QWidget *parent) : QDialog(parent)
{
    setDialogFrame(this, "TForm5", QStringLiteral("Copy Files"));
    Label1 = new QLabel(QStringLiteral("Location To Copy Files To"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = dialogEdit(this, "Edit1", QStringLiteral("Directory For Copied Files"), 300);
    Label1->setBuddy(Edit1);
    Okbutton = okButton(this, "Okbutton", QStringLiteral("Proceed With File Changes"));
    CancelButton = cancelButton(this, "CancelButton", QStringLiteral("Cancel Operation"));
    BrowseButton
        = dialogButton(this, "BrowseButton", QStringLiteral("&Browse"),
                       QStringLiteral("Browse For Target Directory"), QStyle::SP_DirOpenIcon);
    // Keeps Enter from opening the folder choice while this button has the focus.
    BrowseButton->setAutoDefault(false);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BrowseButton);
    buttons->addStretch();
    buttons->addWidget(Okbutton);
    buttons->addWidget(CancelButton);
    v->addLayout(buttons);
    // The tab order would otherwise follow creation, with Browse last. These calls make it match
    // the row on screen: box, Browse, OK, Cancel.
    setTabOrder(Edit1, BrowseButton);
    setTabOrder(BrowseButton, Okbutton);
    setTabOrder(Okbutton, CancelButton);

    connect(Okbutton, &QPushButton::clicked, this, &TForm5::OkbuttonClick);
    connect(BrowseButton, &QPushButton::clicked, this, &TForm5::BrowseButtonClick);
}

void TForm5::showEvent(QShowEvent *e)
{
    Edit1->clear();
    // Cleared on showing and not on closing, so a Cancel leaves it false and the caller can still
    // read it after an OK.
    CopyConfirmed = false;
    Edit1->setFocus();
    QDialog::showEvent(e);
}

void TForm5::OkbuttonClick()
{
    // The dialog closes with OK either way; only a target confirms.
    if (Edit1->text().isEmpty())
        plat::messageBox(this, QStringLiteral("No target path specified"), QStringLiteral("Error"),
                         plat::MsgIcon::Critical);
    else
        CopyConfirmed = true;
    accept();
}

namespace {

// The folder picker lets a folder be typed that does not exist yet: the
// caller asks and makes it. Qt's own picker refuses such a name with a box
// of its own.
class TargetFolderDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        const QStringList picked = selectedFiles();
        if (!picked.isEmpty() && !QFileInfo::exists(picked.constFirst())) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

bool BrowseTargetFolder(QWidget *parent, QString &folder)
{
    TargetFolderDialog pick(parent, QStringLiteral("Browse For Target Directory"),
                            QDir::currentPath());
    pick.setObjectName(QStringLiteral("BrowseDialog"));
    pick.setFileMode(QFileDialog::Directory);
    pick.setOption(QFileDialog::ShowDirsOnly);
    if (plat::execModal(&pick) != QDialog::Accepted || pick.selectedFiles().isEmpty())
        return false;
    folder = pick.selectedFiles().constFirst();
    // A folder typed there that does not exist yet is made on request.
    return MakeTargetFolder(parent, folder, folder);
}

void TForm5::BrowseButtonClick()
{
    QString folder;
    if (BrowseTargetFolder(this, folder))
        Edit1->setText(QDir::toNativeSeparators(folder));
}
