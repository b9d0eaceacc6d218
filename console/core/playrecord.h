#pragma once
// The Play/Record window as its callers see it: they set gMessageFolder and
// gMessageFileName (and gNoExtensionsButton) and show it modally; it stays
// loaded, hidden, for the rest of the run.

class QWidget;

// 1: the window's language-extension button is disabled for this showing.
extern int gNoExtensionsButton;

// Shows the window modally for gMessageFolder/gMessageFileName and returns
// when Exit has hidden it again.
void ShowPlayRecord(QWidget *parent);
// Loads the window hidden (it then carries the engine link), as "Begin
// Answering Calls" and the mailbox player do.
void LoadPlayRecordHidden();
