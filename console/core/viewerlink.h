#pragma once
// Handing fax pages to the fax viewer: started with the file when it is not
// running, else the file is poked to it.
#include <QString>

class QWidget;

inline const QString kViewerProgram = QStringLiteral("VIEWER.EXE");
inline const QString kViewerWindowTitle = QStringLiteral("Callora Viewer");
inline const QString kViewerTopic = QStringLiteral("VIEWER|form1");
inline const QString kViewerItem = QStringLiteral("Label1");

// Shows gViewerFile in the viewer.
void ShowInViewer(QWidget *parent = nullptr);
// Sets the link from the main window's Label1 up unless gViewerLinkOpen is 1.
void OpenViewerLink(QWidget *parent = nullptr);
// Pokes gViewerFile to the viewer, repairing the link on the way.
void SendFileToViewer(QWidget *parent = nullptr);

// How long a hand-over waits for the window of a viewer it has just started
// and that is still coming up, rather than start a second one (default 5 s).
void SetViewerStartWait(int ms);
// The viewer process the console started last (0 when none); tests end it.
qint64 ViewerProcessId();
