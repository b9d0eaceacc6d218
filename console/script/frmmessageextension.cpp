/*
 * Fills ten rows from the multilingual menu, each pairing a digit button with a label that holds
 * the extension. A click takes the extension from the row's label, checks it as part of a file
 * name, and only then stores it in gSelectedExtension and accepts the dialog.
 * ChooseMessageExtension runs the dialog modally and turns its result into true or false, so a
 * caller can rely on the global after true.
 */
#include "frmmessageextension.h"

#include "console/core/filenamerule.h"
#include "console/core/globals.h"
#include "multilingualmenu.h"
#include "platform/messagebox.h"
#include "platform/ui.h"
#include "scriptpictures.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kRowHeight = 22;
} // namespace

frmMessageExtension::frmMessageExtension(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessageExtension"));
    setWindowTitle(QStringLiteral("Extension"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(1695 / kTwipsPerPixel, 4665 / kTwipsPerPixel);
    plat::useButtonFace(this);

    MultilingualMenu menu;
    menu.read(MultilingualMenuPath(MultilingualMenuName(parent)));
    // Row i stands for the digit (i + 1) % 10: row 0 is key 1, row 8 is key 9 and row 9 is key 0.
    for (int i = 0; i < MultilingualMenu::kKeys; ++i) {
        const int y = 6 + i * kRowHeight;
        auto *btn = new QPushButton(QString::number((i + 1) % 10), this);
        btn->setObjectName(QStringLiteral("cmdExtension%1").arg(i));
        btn->setGeometry(8, y, 30, 20);
        // Otherwise Enter could click one of the keys and pick an extension by accident.
        btn->setAutoDefault(false);
        connect(btn, &QPushButton::clicked, this, [this, i] { extensionClicked(i); });
        auto *label = new QLabel(menu.extensions[size_t(i)], this);
        label->setObjectName(QStringLiteral("Label1%1").arg(i));
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setGeometry(44, y, 56, 20);
        m_cmdExtension[size_t(i)] = btn;
        m_Label1[size_t(i)] = label;
    }

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3D1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(8, 6 + 10 * kRowHeight + 4, width() - 16, 52);
    cmdCancel = new QToolButton(panel);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setIcon(QIcon(ButtonPicture(ButtonFace::Cancel)));
    cmdCancel->setIconSize(QSize(kPictureSize, kPictureSize));
    cmdCancel->setAccessibleName(QStringLiteral("Cancel"));
    cmdCancel->setToolTip(QStringLiteral("Cancel"));
    cmdCancel->setGeometry((panel->width() - 42) / 2, 5, 42, 42);
    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
}

void frmMessageExtension::extensionClicked(int i)
{
    const QString ext = m_Label1[size_t(i)]->text();
    // A key without an extension does nothing and the chooser stays open, which keeps the promise
    // that a choice is never empty.
    if (ext.isEmpty())
        return;
    // The extension becomes part of a file name; one put into the menu file
    // by hand is held to the rule before it is handed back.
    if (!CheckFileName(ext, NameRule::NoComma, this))
        return;
    // Set after the last check, so a refused name leaves the old selection in place.
    gSelectedExtension = ext;
    accept();
}

bool ChooseMessageExtension(QWidget *parent)
{
    frmMessageExtension dlg(parent);
    return plat::execModal(&dlg) == QDialog::Accepted;
}
