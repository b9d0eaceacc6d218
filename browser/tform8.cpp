/*
 * Lays out a file's name, folder and size beside four attribute boxes. It neither reads nor
 * changes a file: the opener fills the public labels and boxes, and after an accepted result can
 * read the boxes back. Of the four, only the read-only box can be changed by the user.
 */
#include "tform8.h"

#include "dialogparts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TForm8::TForm8(QWidget *parent) : QDialog(parent)
{
    setDialogFrame(this, "TForm8", QStringLiteral("Properties"));
    auto *grid = new QGridLayout;
    // Adds a bold caption with its value label underneath and returns the value label for the
    // member to keep. Each entry takes two grid rows: r = 1 puts "Directory" in row 2 and its
    // value in row 3.
    auto row = [this, grid](int r, const char *captionName, const QString &caption,
                            const char *valueName) {
        auto *c = new QLabel(caption, this);
        c->setObjectName(QLatin1String(captionName));
        QFont bold = c->font();
        bold.setBold(true);
        c->setFont(bold);
        QLabel *v = nameLabel(this, valueName);
        grid->addWidget(c, 2 * r, 0);
        grid->addWidget(v, 2 * r + 1, 0);
        return v;
    };
    FileLabel = row(0, "Label1", QStringLiteral("Filename"), "FileLabel");
    DirLabel = row(1, "Label2", QStringLiteral("Directory"), "DirLabel");
    SizeLabel = row(2, "Label3", QStringLiteral("Size"), "SizeLabel");

    auto check = [this](const char *name, const QString &caption) {
        auto *c = new QCheckBox(caption, this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    // This box stays enabled, unlike the three after it, so it is the one whose state may differ
    // when the dialog closes.
    readonly = check("readonly", QStringLiteral("Read Only"));
    archive = check("archive", QStringLiteral("Archive"));
    system = check("system", QStringLiteral("System"));
    hidden = check("hidden", QStringLiteral("Hidden"));
    // What this system has no such attribute for, or changes only by a
    // rename, is shown and cannot be changed here.
    archive->setEnabled(false);
    archive->setToolTip(QStringLiteral("Files have no archive mark on this system"));
    system->setEnabled(false);
    system->setToolTip(QStringLiteral("Files have no system mark on this system"));
    hidden->setEnabled(false);
    hidden->setToolTip(QStringLiteral("A file is hidden when its name begins with a period"));
    auto *checks = new QVBoxLayout;
    for (QCheckBox *c : {readonly, archive, system, hidden})
        checks->addWidget(c);
    // Takes up the spare height, so the boxes stay together at the top when the labels beside them
    // need more room.
    checks->addStretch();

    BitBtn1 = okButton(this, "BitBtn1", QStringLiteral("Accept Settings"));
    BitBtn2 = cancelButton(this, "BitBtn2", QStringLiteral("Cancel Changes"));

    auto *top = new QHBoxLayout;
    // The stretch gives extra width to the labels, where long names and paths need it, and not to
    // the check boxes.
    top->addLayout(grid, 1);
    top->addSpacing(16);
    top->addLayout(checks);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(buttons);
    // Accepting only closes the dialog; applying the settings is left to the caller.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}
