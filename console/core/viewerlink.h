#pragma once
// Handing fax pages to the fax viewer: started with the file when it is not
// running, else the file is poked to it.

class QWidget;

// Shows gViewerFile in the viewer.
void ShowInViewer(QWidget *parent = nullptr);
