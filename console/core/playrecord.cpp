#include "playrecord.h"

#include "frmplayrecord.h"

#include "platform/messagebox.h"

#include <QWidget>

int gNoExtensionsButton = 0;

namespace {
// Created once and never deleted: it carries the engine link for the run.
frmPlayRecord *sWindow = nullptr;
} // namespace

void LoadPlayRecordHidden()
{
    if (!sWindow)
        sWindow = new frmPlayRecord;
}

frmPlayRecord *PlayRecordWindow()
{
    return sWindow;
}

void ShowPlayRecord(QWidget *parent)
{
    LoadPlayRecordHidden();
    if (parent) {
        const QRect r = parent->window()->geometry();
        sWindow->move(r.center() - QPoint(sWindow->width() / 2, sWindow->height() / 2));
    }
    sWindow->activate();
    plat::execModal(sWindow);
}
