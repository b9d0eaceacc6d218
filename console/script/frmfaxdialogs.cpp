#include "frmfaxdialogs.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/core/viewerlink.h"
#include "faxdocument.h"
#include "filechooser.h"
#include "nodeopeners.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptwidgets.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
constexpr int kButton = px(615);
constexpr int kGap = px(60);
// The name goes into a key's box of the node editor, which holds as much.
constexpr int kNameLength = 8;

} // namespace

FaxDocumentDialog::FaxDocumentDialog(QWidget *parent, const QString &name, const QString &caption,
                                     const QString &label, QSize size)
    : QDialog(parent)
{
    setUpScriptDialog(this, name, size);
    setWindowTitle(caption);
    Label1 = new QLabel(label, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(px(120), px(60), size.width() - px(240), px(240));
    txtFilename = new QLineEdit(this);
    txtFilename->setObjectName(QStringLiteral("txtFilename"));
    txtFilename->setAccessibleName(label);
    txtFilename->setGeometry(px(120), px(300), size.width() - px(240), px(300));
    Label1->setBuddy(txtFilename);
    plat::setTypingLimit(txtFilename, kNameLength);
    InstallFileNameRule(txtFilename);
    plat::setProgramText(txtFilename, gFaxDialogFileName);
}

bool FaxDocumentDialog::nameUsable()
{
    // The picture buttons do not take the focus, so the box may not have
    // been left: its rule runs wherever the name is used.
    return plat::checkTypingLimits(this, windowTitle()) && CheckFileNameBox(txtFilename);
}

// The button pointers are null until this has run, and the buttons get no position here. A derived
// constructor must call it before it moves cmdView, cmdChange or cmdExit.
void FaxDocumentDialog::addButtons(QFrame *panel)
{
    cmdView = faceButton(panel, "cmdView", tr("View Fax"), ButtonFace::Faxes);
    cmdChange = faceButton(panel, "cmdChange", tr("Choose Existing Fax"), ButtonFace::Edit);
    cmdExit = faceButton(panel, "cmdExit", tr("Exit"), ButtonFace::Exit);
    connect(cmdView, &QToolButton::clicked, this, &FaxDocumentDialog::view);
    connect(cmdChange, &QToolButton::clicked, this, &FaxDocumentDialog::change);
    connect(cmdExit, &QToolButton::clicked, this, &FaxDocumentDialog::exitDialog);
}

void FaxDocumentDialog::view()
{
    if (!nameUsable())
        return;
    const QString name = txtFilename->text();
    {
        plat::Hourglass wait;
        const QString page = FaxDocumentFirstPage(gProgramDir, name);
        if (!page.isEmpty()) {
            // The page as it is on disk, so a lower-case file opens too.
            gViewerFile = programPath(page);
            ShowInViewer(this);
            return;
        }
    }
    plat::messageBox(this, QStringLiteral("The fax, ") + name + QStringLiteral(", does not exist."),
                     QStringLiteral("View Fax"));
}

void FaxDocumentDialog::change()
{
    const QString chosen = ChooseExistingFile(this, kListFaxes);
    // The chooser hands its pick back in the result this dialog hands back
    // too: only Exit may set it, so a close box hands nothing.
    gChosenFileName.clear();
    if (!chosen.isEmpty())
        plat::setProgramText(txtFilename, chosen);
}

void FaxDocumentDialog::exitDialog()
{
    if (!nameUsable())
        return;
    gChosenFileName = txtFilename->text();
    accept();
}

void FaxDocumentDialog::deletePages()
{
    if (!nameUsable())
        return;
    const QString name = txtFilename->text();
    const QString title = QStringLiteral("Delete Fax");
    if (FaxDocumentPages(gProgramDir, name).isEmpty()) {
        plat::messageBox(this, QStringLiteral("Cannot delete.  The specified file does not exist."),
                         title);
        return;
    }
    if (plat::ask(this,
                  QStringLiteral("Deleting the fax:  ") + name
                      + QStringLiteral("\n\n          Continue?"),
                  title)
        != plat::MsgYes)
        return;
    bool deleted;
    {
        plat::Hourglass wait;
        deleted = DeleteFaxDocument(gProgramDir, name);
    }
    // Not in the original: a page that stays must not look deleted.
    if (!deleted)
        plat::messageBox(this,
                         QStringLiteral("Some pages of the fax ") + name
                             + QStringLiteral(" could not be deleted."),
                         title, plat::MsgIcon::Exclamation);
}

frmSendFax::frmSendFax(QWidget *parent)
    : FaxDocumentDialog(parent, QStringLiteral("frmSendFax"), QStringLiteral("Send Fax"),
                        QStringLiteral("Filename of Fax to Send"), QSize(px(2670), px(1620)))
{
    // Three buttons with a gap before, between and after them: 3 * 615 + 4 * 60 = 2085 of the 2670
    // design width, the rest being split between both sides.
    const int w = 3 * kButton + 4 * kGap;
    Panel3D2
        = raisedPanel(this, "Panel3D2", QRect((width() - w) / 2, px(660), w, kButton + 2 * kGap));
    addButtons(Panel3D2);
    cmdView->move(kGap, kGap);
    cmdChange->move(2 * kGap + kButton, kGap);
    cmdExit->move(3 * kGap + 2 * kButton, kGap);
}

frmReceiveFax::frmReceiveFax(QWidget *parent)
    : FaxDocumentDialog(parent, QStringLiteral("frmReceiveFax"), QStringLiteral("Replace Fax"),
                        QStringLiteral("Fax Filename"), QSize(px(1950), px(2220)))
{
    // Two columns need 2 * 615 + 3 * 60 = 1410 of the 1950 design width. The two rows give the
    // panel the same height.
    const int w = 2 * kButton + 3 * kGap;
    Panel3D1 = raisedPanel(this, "Panel3D1",
                           QRect((width() - w) / 2, px(660), w, 2 * kButton + 3 * kGap));
    addButtons(Panel3D1);
    cmdDelete = faceButton(Panel3D1, "cmdDelete", tr("Delete Fax"), ButtonFace::Delete);
    // deletePages is a protected member of the base, so its address has to be taken through the
    // derived class name.
    connect(cmdDelete, &QToolButton::clicked, this, &frmReceiveFax::deletePages);
    cmdView->move(kGap, kGap);
    cmdDelete->move(2 * kGap + kButton, kGap);
    cmdChange->move(kGap, 2 * kGap + kButton);
    cmdExit->move(2 * kGap + kButton, 2 * kGap + kButton);
    // Tab follows the two rows.
    setTabOrder(txtFilename, cmdView);
    // cmdDelete is created after the shared buttons and would otherwise come last in the tab
    // order, although it stands second in the first row.
    setTabOrder(cmdView, cmdDelete);
    setTabOrder(cmdDelete, cmdChange);
    setTabOrder(cmdChange, cmdExit);
}

void RegisterFaxDialogs()
{
    // The dialog lives on the stack for this one call, so the name outlives it only in
    // gChosenFileName.
    RegisterWindowOpener(QStringLiteral("frmSendFax"), [](QWidget *parent) {
        frmSendFax w(parent);
        plat::execModal(&w);
    });
    RegisterWindowOpener(QStringLiteral("frmReceiveFax"), [](QWidget *parent) {
        frmReceiveFax w(parent);
        plat::execModal(&w);
    });
}
