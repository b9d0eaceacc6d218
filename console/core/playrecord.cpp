#include "playrecord.h"

#include "openers.h"

int gNoExtensionsButton = 0;

// Until the window exists, say so rather than pretend to play.
void ShowPlayRecord(QWidget *parent)
{
    ShowNotAvailable(QStringLiteral("Play / Record"), parent);
}

void LoadPlayRecordHidden()
{
}
