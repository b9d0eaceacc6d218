/*
 * Lets the user set the thumbnail size kept in the shared ThumbWidth and ThumbHeight. Each showing
 * fills the boxes from these two values, and OK reads the boxes back, checks them and stores both
 * sizes or neither. Cancel stores nothing. OK closes the dialog as accepted even when the input
 * was refused, so a caller cannot take acceptance as proof that the size changed.
 */
#include "tform2.h"

#include "browserglobals.h"
#include "platform/messagebox.h"
#include "platform/ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The conversion of a box's text, with the box that the failed conversion
// shows; false when the text is no number.
bool boxNumber(QWidget *parent, const QString &text, int &value)
{
    bool ok = false;
    // toInt gives 0 on failure, which could also be a typed value, so the ok flag decides. An
    // empty box counts as no number.
    value = text.toInt(&ok, 10);
    if (!ok)
        plat::messageBox(parent, QStringLiteral("'%1' is not a valid integer value.").arg(text),
                         QStringLiteral("Pixoria"), plat::MsgIcon::Critical);
    return ok;
}

} // namespace

TForm2::TForm2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Thumb Size"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QStringLiteral("Thumb Width"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Thumb Width Size"));
    Edit1->setAccessibleName(Label1->text());
    Label2 = new QLabel(QStringLiteral("Thumb Height"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("Thumb Height Size"));
    Edit2->setAccessibleName(Label2->text());
    // Three characters are enough for the largest size taken, 150. Values such as 5 or 999 still
    // fit, so OK has to check the range itself.
    for (QLineEdit *box : {Edit1, Edit2})
        plat::setCharFilter(box, plat::kDigits, 3, plat::LengthLimit::Held);

    okbutton = new QPushButton(QStringLiteral("&OK"), this);
    okbutton->setObjectName(QStringLiteral("okbutton"));
    okbutton->setToolTip(QStringLiteral("Accept Changes"));
    okbutton->setDefault(true);
    cancelbutton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelbutton->setObjectName(QStringLiteral("cancelbutton"));
    cancelbutton->setToolTip(QStringLiteral("Cancel Changes"));
    // Without this, Cancel would become the default button whenever it has the focus, and Enter
    // would no longer mean OK.
    cancelbutton->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okbutton);
    buttons->addWidget(cancelbutton);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);

    connect(okbutton, &QPushButton::clicked, this, &TForm2::okbuttonClick);
    connect(cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
}

// Filling the boxes here and not in the constructor drops whatever was typed before an earlier
// Cancel and picks up sizes changed since.
void TForm2::showEvent(QShowEvent *e)
{
    plat::setProgramText(Edit1, QString::number(ThumbWidth));
    plat::setProgramText(Edit2, QString::number(ThumbHeight));
    QDialog::showEvent(e);
}

void TForm2::okbuttonClick()
{
    // The dialog closes with OK whatever the boxes hold; only sizes in the
    // range are taken.
    int w = 0, h = 0;
    // The second box is read only if the first holds a number, so at most one conversion message
    // appears.
    if (boxNumber(this, Edit1->text(), w) && boxNumber(this, Edit2->text(), h)) {
        // Both limits are included and both sizes must pass together: 150 by 20 is stored, while
        // 150 by 19 leaves the old width and height in place.
        if (w >= 20 && w <= 150 && h >= 20 && h <= 150) {
            ThumbWidth = w;
            ThumbHeight = h;
        } else {
            plat::messageBox(this, QStringLiteral("Image Width Value Must Be In Range 20 To 150"),
                             QStringLiteral("Error"), plat::MsgIcon::Critical);
        }
    }
    accept();
}
