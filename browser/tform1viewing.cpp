// The main window's work on whole pictures: viewing one at full size,
// copying it to the clipboard, converting the selected files and printing.
// The pictures are read and written by the image component (imagecodec.h,
// imagewriter.h); the windows only hold and show them.
#include "browserglobals.h"
#include "tform1.h"
#include "tform7.h"
#include "thumblistview.h"
#include "tokbottomdlg.h"

#include "platform/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QToolButton>

namespace {

void errorBox(QWidget *parent, const QString &text)
{
    plat::messageBox(parent, text, QStringLiteral("Error"), plat::MsgIcon::Critical);
}

void showAndRaise(QWidget *w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

void TForm1::buildViewing()
{
    OKBottomDlg = new TOKBottomDlg(this);
    Form7 = new TForm7(this);
    for (QAction *a : {View2, View3})
        connect(a, &QAction::triggered, this, &TForm1::ViewButtonClick);
    connect(ViewButton, &QToolButton::clicked, this, &TForm1::ViewButtonClick);
    connect(ListView1, &ThumbListView::itemDoubleClicked, this, &TForm1::ViewButtonClick);
    for (QAction *a : {ToClipboard1, ToClipboard2})
        connect(a, &QAction::triggered, this, &TForm1::ToClipboard1Click);
}

void TForm1::ViewButtonClick()
{
    QString name;
    if (!firstSelected(name))
        return;
    if (WmfButton->isChecked()) {
        if (!Form7->loadPicture(name)) {
            errorBox(this, QStringLiteral("Error Loading Image"));
            return;
        }
        Form7->setWindowTitle(name);
        Form7->StatusPanel0->setText(name);
        showAndRaise(Form7);
        return;
    }
    if (!OKBottomDlg->setImageName(name, ImageExt)) {
        errorBox(this, QStringLiteral("Error Loading Image"));
        return;
    }
    OKBottomDlg->setWindowTitle(name);
    OKBottomDlg->StatusPanel0->setText(name);
    showAndRaise(OKBottomDlg);
    OKBottomDlg->FormActivate();
}

void TForm1::ToClipboard1Click()
{
    QString name;
    // Icons are not copied (the items are off while ICO is the type).
    if (!firstSelected(name) || IconButton->isChecked())
        return;
    if (WmfButton->isChecked()) {
        if (!Form7->loadPicture(name)) {
            errorBox(this, QStringLiteral("Error Loading Image"));
            return;
        }
        QGuiApplication::clipboard()->setImage(Form7->Image1->picture());
        return;
    }
    if (!OKBottomDlg->setImageName(name, ImageExt)) {
        errorBox(this, QStringLiteral("Error Loading Image"));
        return;
    }
    OKBottomDlg->CopyToClipboard();
}
