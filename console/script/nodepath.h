#pragma once
// The node editor's path from the root of the call-flow script to the node
// on screen. An entry reached through a PASSWORD-PLAY key carries a
// trailing "*", which never reaches a file.
#include <QString>
#include <QStringList>

// The entries, numbered from 1 (use NodePathEntry); its size is the array's
// capacity: 5 when seeded, grown by 5 whenever the depth reaches a multiple
// of 5.
extern QStringList gNodePath;
extern int gNodeDepth; // entries in use; 1 at the root
extern QString gCurrentNode; // the top entry, mark included
extern int gNodeLevel; // the level shown in the caption, equal to gNodeDepth
extern int gIsPasswordNode; // 1 while the node on screen carries the mark

// Entry i (1-based) of the path, "" outside it.
QString NodePathEntry(int i);

// Pushes a non-empty name, pops on an empty one (never below depth 0).
// Returns the entry now on top, "" at depth 0.
QString PushOrPopNode(const QString &name);

// "Edit Current Script": the path holds the root alone, at level 1.
void SeedNodePath(const QString &root);
