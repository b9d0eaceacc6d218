#include "viewerlink.h"

#include "openers.h"

// Until the hand-over to the viewer exists, say so rather than do nothing.
void ShowInViewer(QWidget *parent)
{
    ShowNotAvailable(QStringLiteral("The fax viewer"), parent);
}
