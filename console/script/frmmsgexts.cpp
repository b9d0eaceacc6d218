#include "frmmsgexts.h"

#include "console/core/filenamerule.h"
#include "multilingualmenu.h"
#include "nodefile.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptpictures.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kRowHeight = 22;
constexpr int kTop = 24;
} // namespace

// The name is worked out once, from the parent, and kept, so that save() writes to the file the
// boxes were filled from.
frmMsgExts::frmMsgExts(QWidget *parent) : QDialog(parent), m_menuName(MultilingualMenuName(parent))
{
    setObjectName(QStringLiteral("frmMsgExts"));
    setWindowTitle(QStringLiteral("Extensions"));
    // No close box: only Cancel and Save close the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    plat::useButtonFace(this);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setFixedSize(2385 / kTwipsPerPixel, 3975 / kTwipsPerPixel);

    auto *keyHeading = new QLabel(QStringLiteral("Key"), this);
    keyHeading->setGeometry(6, 4, 30, 18);
    auto *extHeading = new QLabel(QStringLiteral("Extension"), this);
    extHeading->setGeometry(40, 4, 70, 18);

    MultilingualMenu menu;
    menu.read(MultilingualMenuPath(m_menuName));
    // Index i is the place in menu.extensions, while the label shows the digit: i = 0 reads 1 and
    // i = 9 reads 0.
    for (int i = 0; i < MultilingualMenu::kKeys; ++i) {
        const int y = kTop + i * kRowHeight;
        auto *key = new QLabel(QStringLiteral("%1  ").arg((i + 1) % 10), this);
        key->setObjectName(QStringLiteral("lblKey%1").arg(i));
        key->setFrameStyle(QFrame::Box | QFrame::Plain);
        key->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        key->setGeometry(6, y, 30, 20);
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtMsgExt%1").arg(i));
        box->setGeometry(40, y, 50, 20);
        plat::setProgramText(box, menu.extensions[size_t(i)]);
        box->setAccessibleName(QStringLiteral("Extension of key %1").arg((i + 1) % 10));
        plat::setTypingLimit(box, kExtensionLength);
        InstallFileNameRule(box, NameRule::NoComma);
        m_txtMsgExt[size_t(i)] = box;
    }

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(100, kTop, 52, 100);
    const QSize iconSize(kPictureSize, kPictureSize);
    cmdCancel = new QToolButton(panel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setIcon(QIcon(ButtonPicture(ButtonFace::Cancel)));
    cmdCancel->setIconSize(iconSize);
    cmdCancel->setAccessibleName(QStringLiteral("Cancel"));
    cmdCancel->setToolTip(QStringLiteral("Cancel"));
    cmdCancel->setGeometry(5, 5, 42, 42);
    cmdSave = new QToolButton(panel);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setIcon(QIcon(ButtonPicture(ButtonFace::Save)));
    cmdSave->setIconSize(iconSize);
    cmdSave->setAccessibleName(QStringLiteral("Save"));
    cmdSave->setToolTip(QStringLiteral("Save"));
    cmdSave->setGeometry(5, 52, 42, 42);
    // Cancel has nothing to undo, since the edits live in the boxes until save() writes them.
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmMsgExts::save);
}

void frmMsgExts::save()
{
    // A value set around a box's key filter is refused before anything is written.
    if (!plat::checkTypingLimits(this, windowTitle()))
        return;
    plat::Hourglass hourglass;
    // The menu's name becomes NAME.DAT beside the key maps and system files.
    if (!CheckNodeName(m_menuName, this))
        return;
    MultilingualMenu menu;
    for (int i = 0; i < MultilingualMenu::kKeys; ++i) {
        QLineEdit *box = m_txtMsgExt[size_t(i)];
        plat::setRuledText(box, UpperFileName(box->text()));
        // Save may be reached before a box was left, so the rule runs again.
        if (!CheckFileName(box->text(), NameRule::NoComma, this)) {
            box->setFocus();
            return;
        }
        menu.extensions[size_t(i)] = box->text();
    }
    const QString path = MultilingualMenuPath(m_menuName);
    if (!menu.write(path)) {
        plat::messageBox(this, QStringLiteral("The extensions could not be saved to %1.").arg(path),
                         QStringLiteral("Save Extensions"), plat::MsgIcon::Exclamation);
        return;
    }
    accept();
}
