/*
 * Shows the existing items of one kind in a modal dialog and leaves the picked name in a global.
 * The constructor reads gListKind once, so the kind must be set before the dialog is built; it
 * selects the texts, the way names are gathered and whether View is offered. File kinds are found
 * by a pattern and folder kinds by a profile file inside the folder. Choosing stores the name
 * before the dialog closes, and cancelling clears it.
 */
#include "filechooser.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "console/core/openers.h"
#include "console/core/viewerlink.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

int gListKind = 0;
QString gChosenFileName;

namespace {

// Twips of the window's design, 15 to a pixel.
constexpr int px(int twips)
{
    // Integer division would drop a remainder, but the sizes used here divide evenly: px(735) is
    // 49 and px(615) is 41.
    return twips / 15;
}

struct KindInfo
{
    const char *caption;
    const char *label;
    // Null in rows 0, 2 and 3, which are not listed by pattern; the other patterns end in a dot
    // and three characters.
    const char *pattern; // files listed less their last 4 characters
};

// Indexed by gListKind; kinds 2 and 3 list folders, not files.
constexpr KindInfo kKinds[] = {
    {"Existing Files", "Available Files", nullptr},   {"Faxes", "Existing Faxes", "*.001"},
    {"Messages", "Existing Messages", nullptr},       {"Mailboxes", "Existing Mailboxes", nullptr},
    {"Real Estate", "Existing Groups", "*._RL"},      {"Bar/Hotel", "Existing Groups", "*._BH"},
    {"Dating Modules", "Existing Groups", "*._DT"},   {"Yellow Pages", "Existing Groups", "*._YP"},
    {"Referral Modules", "Existing Groups", "*._RF"},
};

bool validKind(int kind)
{
    // Row 0 of the table is not a valid kind. It only lends its texts to a dialog opened with a
    // kind out of range.
    return kind >= kListFaxes && kind <= kListReferral;
}

// Folders of the program folder without an extension whose attributes are
// those of a plain folder and that hold the profile exactly so named.
QStringList foldersHolding(const QString &profile)
{
    QStringList out;
    for (const plat::DirEntry &e : plat::listDir(gProgramDir, QStringLiteral("*."), true)) {
        if (!e.isDir || e.readOnly || e.hidden)
            continue;
        const QStringList found = plat::dirFiles(programPath(e.name), profile);
        if (found.size() == 1 && found.first() == profile)
            out.append(e.name);
    }
    return out;
}

QToolButton *pictureButton(QWidget *parent, const char *name, const QString &role,
                           QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setAccessibleName(role);
    b->setToolTip(role);
    b->resize(px(735), px(615));
    return b;
}

} // namespace

QStringList ExistingFileNames(int kind)
{
    QStringList names;
    if (!validKind(kind))
        return names;
    if (kind == kListMessageEntries || kind == kListMailboxes) {
        names = foldersHolding(kind == kListMessageEntries ? QStringLiteral("MPROFILE.DAT")
                                                           : QStringLiteral("PROFILE.DAT"));
    } else {
        // The cut of 4 relies on the length of the pattern's ending: SALES.001 becomes SALES, and
        // HOMES._RL becomes HOMES.
        for (const QString &f : plat::dirFiles(gProgramDir, QLatin1String(kKinds[kind].pattern)))
            names.append(f.left(f.size() - 4));
    }
    names.removeIf([](const QString &n) { return !PassesNameRule(n); });
    // Names that differ only in case compare as equal, and the stable sort keeps them in the order
    // of the listing.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

frmReplaceFaxName::frmReplaceFaxName(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReplaceFaxName"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(px(3135), px(2340));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(px(120), px(60), px(1815), px(240));

    lstExistingFaxes = new QListWidget(this);
    lstExistingFaxes->setObjectName(QStringLiteral("lstExistingFaxes"));
    lstExistingFaxes->setGeometry(px(120), px(300), px(1815), px(2010));

    Panel3D2 = new QFrame(this);
    Panel3D2->setObjectName(QStringLiteral("Panel3D2"));
    Panel3D2->setFrameShape(QFrame::Panel);
    Panel3D2->setFrameShadow(QFrame::Raised);
    Panel3D2->setGeometry(px(2040), px(120), px(975), px(2055));

    cmdView = pictureButton(Panel3D2, "cmdView", tr("View Fax"), QStyle::SP_FileDialogContentsView);
    cmdCancel = pictureButton(Panel3D2, "cmdCancel", tr("Cancel"), QStyle::SP_DialogCancelButton);
    cmdAdd = pictureButton(Panel3D2, "cmdAdd", tr("Choose"), QStyle::SP_DialogOkButton);
    cmdView->move(px(120), px(120));
    cmdCancel->move(px(120), px(720));
    cmdAdd->move(px(120), px(1320));

    // The dialog keeps its own copy, so a later change of gListKind does not affect view().
    mKind = gListKind;
    // A kind out of range falls back to row 0 and gets an empty list from ExistingFileNames, so
    // the index stays inside the table.
    const KindInfo &info = kKinds[validKind(mKind) ? mKind : 0];
    if (mKind != kListFaxes) {
        // Without View the other two buttons move up one place.
        cmdView->setEnabled(false);
        cmdView->hide();
        cmdCancel->move(px(120), px(120));
        cmdAdd->move(px(120), px(720));
        Panel3D2->setGeometry(px(2040), px(480), px(975), px(1485));
    }
    Label1->setText(QLatin1String(info.label));
    setWindowTitle(QLatin1String(info.caption));

    lstExistingFaxes->addItems(ExistingFileNames(mKind));
    // Choose works at once on the first row. In an empty list there is no current item, and
    // choose() then ends as rejected.
    if (lstExistingFaxes->count() > 0)
        lstExistingFaxes->setCurrentRow(0);

    connect(cmdAdd, &QToolButton::clicked, this, &frmReplaceFaxName::choose);
    connect(lstExistingFaxes, &QListWidget::itemDoubleClicked, this, &frmReplaceFaxName::choose);
    connect(cmdCancel, &QToolButton::clicked, this, &frmReplaceFaxName::reject);
    connect(cmdView, &QToolButton::clicked, this, &frmReplaceFaxName::view);
}

void frmReplaceFaxName::choose()
{
    const QListWidgetItem *item = lstExistingFaxes->currentItem();
    // done(Rejected) does not pass through reject(), so the empty name has to be stored here as
    // well.
    gChosenFileName = item ? item->text() : QString();
    done(gChosenFileName.isEmpty() ? Rejected : Accepted);
}

void frmReplaceFaxName::reject()
{
    gChosenFileName.clear();
    QDialog::reject();
}

void frmReplaceFaxName::view()
{
    if (mKind != kListFaxes)
        return;
    plat::Hourglass wait;
    const QListWidgetItem *item = lstExistingFaxes->currentItem();
    if (!item)
        return;
    // The listing took the extension off, so it is put back to name the first page. The path must
    // be set before ShowInViewer is called.
    gViewerFile = programPath(item->text() + QStringLiteral(".001"));
    ShowInViewer(this);
}

void RegisterFileChooser()
{
    // The dialog is built anew at each opening and so sees the kind set just before. It is gone
    // when the opener returns, which is why the result is passed in a global.
    RegisterWindowOpener(QStringLiteral("frmReplaceFaxName"), [](QWidget *parent) {
        frmReplaceFaxName w(parent);
        plat::execModal(&w);
    });
}
