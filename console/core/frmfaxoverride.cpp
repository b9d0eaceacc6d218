/*
 * Shows a sorted list of group names under a NONE line and remembers the one picked. Save and a
 * double-click share cmdSave_Click, which stores the current line's text in m_chosen and accepts;
 * Cancel rejects and leaves it empty.
 */
#include "frmfaxoverride.h"

#include "advancedoptions.h"
#include "setupwidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

frmFaxOverride::frmFaxOverride(const QStringList &groups, QWidget *parent) : QDialog(parent)
{
    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    top->addLayout(left);
    lstFaxOverride = new QListWidget(this);
    lstFaxOverride->setObjectName(QStringLiteral("lstFaxOverride"));
    lstFaxOverride->setAccessibleName(QStringLiteral("Fax on demand groups"));
    lstFaxOverride->setFixedSize(110, 100);
    auto *caption = new QLabel(QStringLiteral("Filename"), this);
    caption->setBuddy(lstFaxOverride);
    left->addWidget(caption);
    left->addWidget(lstFaxOverride);

    const ButtonPanel buttons = makeButtonPanel(this, true);
    cmdCancel = buttons.cancel;
    cmdSave = buttons.save;
    top->addWidget(buttons.panel, 0, Qt::AlignBottom);

    connect(cmdCancel, &QToolButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QToolButton::clicked, this, &frmFaxOverride::cmdSave_Click);
    // The clicked line is made current first, because cmdSave_Click reads the current item and
    // takes no argument.
    connect(lstFaxOverride, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        lstFaxOverride->setCurrentItem(item);
        cmdSave_Click();
    });

    setUpSetupDialog(this, QStringLiteral("frmFaxOverride"), QStringLiteral("Fax Override"));

    // The list sorts the names; NONE is put above them afterwards.
    QStringList names = groups;
    // Sorting works on a copy, so the caller's list keeps its order.
    names.sort(Qt::CaseInsensitive);
    lstFaxOverride->addItems(names);
    lstFaxOverride->insertItem(0, kNoFaxOverride);
    lstFaxOverride->setCurrentRow(0);
}

void frmFaxOverride::cmdSave_Click()
{
    // With no current line the choice falls back to NONE, so an accepted dialog does not return an
    // empty choice for that reason.
    if (QListWidgetItem *item = lstFaxOverride->currentItem())
        m_chosen = item->text();
    else
        m_chosen = kNoFaxOverride;
    accept();
}
