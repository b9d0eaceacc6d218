#pragma once
// The script name index: sixteen lists of the names that the call-flow
// script uses, rebuilt from the node files by a breadth-first walk from the
// system greeting and a scan for node files the walk did not reach, and the
// add-on modules found at start-up (modScript).
#include "functioncode.h"

#include <QSet>
#include <QString>
#include <QStringList>

// A list of the index: names in the order found, each once, compared
// exactly. Entries are numbered from 1; entry(count() + 1) and later are
// empty, so a reader may also take entries up to the first empty one.
class ScriptNameList
{
public:
    int count() const { return int(m_names.size()); }
    // 1-based; the empty text beyond the last name.
    QString entry(int i) const;
    const QStringList &names() const { return m_names; }
    bool contains(const QString &name) const { return m_set.contains(name); }
    // Adds a non-empty name that the list does not hold yet; true when added.
    bool add(const QString &name);
    void clear()
    {
        m_names.clear();
        m_set.clear();
    }
    // The list's array size as the engine's routines kept it: 5 entries,
    // grown by 5 whenever the count reaches a multiple of 5.
    int capacity() const { return (count() / 5 + 1) * 5; }

private:
    QStringList m_names;
    QSet<QString> m_set; // the same names, for membership in constant time
};

extern ScriptNameList gScriptHangUpMessages; // 2 HANG UP
extern ScriptNameList gScriptPlayMessages; // the root, 3 PLAY MESSAGE, unreached nodes
extern ScriptNameList gScriptMailboxes; // 4 VOICE MAILBOX
extern ScriptNameList gScriptSendFaxes; // 5 SEND FAX
extern ScriptNameList gScriptPasswordPlays; // 6 PASSWORD-PLAY, unreached password nodes
extern ScriptNameList gScriptMailboxGroups; // 8 MAILBOX GROUP
extern ScriptNameList gScriptFaxMailboxes; // 9 RECEIVE FAX IN MBX
extern ScriptNameList gScriptFaxOnDemandGroups; // 11 FAX ON DEMAND
extern ScriptNameList gScriptMessageGroups; // 12 MESSAGE GROUP
extern ScriptNameList gScriptReplaceFaxes; // 13 REPLACE FAX
extern ScriptNameList gScriptReplaceMessages; // 14 REPLACE MESSAGE
extern ScriptNameList gScriptRealEstateGroups; // 19 REAL ESTATE
extern ScriptNameList gScriptDatingGroups; // 20 DATING MODULE
extern ScriptNameList gScriptReferralGroups; // 21 REFERRAL
extern ScriptNameList gScriptYellowPagesGroups; // 22 YELLOW PAGES
extern ScriptNameList gScriptBarHotelGroups; // 23 BAR/HOTEL

// The walk queue: node names to read or already read, the root first.
extern ScriptNameList gScriptNodes;

// The list a ScriptList names (nullptr for ScriptList::None).
ScriptNameList *ScriptListOf(ScriptList which);

// Add-on modules: 1 when the overlay file lies in the program folder.
extern int gHasRealEstateModule; // REAL.OVL
extern int gHasYellowPagesModule; // YELLOW.OVL
extern int gHasBarHotelModule; // BARHOTEL.OVL
extern int gHasReferralModule; // REFERRAL.OVL
extern int gHasDatingModule; // DATING.OVL

// Empties the queue and the sixteen lists.
void ClearFunctionNames();
// Rebuilds the index from the node files by the walk from gSystemGreeting.
// A missing or damaged node file is passed over and the walk goes on. Shows
// a box titled "PutFunctionNames" when the program folder cannot be read.
void PutFunctionNames();
// Reads the key lines of one node file into the lists and queues its
// children; returns the queue index of the next node to read, or -1 when
// the walk is over.
int ReadNodeFunctionNames(const QString &path, int index);
// Appends a name to the walk queue unless it is there already.
void QueueScriptNode(const QString &name);
// Lists every node file of the program folder under its password state
// (gScriptPasswordPlays or gScriptPlayMessages) unless already listed.
void AddUnreachedNodes();

// Sets the five add-on flags.
void FindAddOnModules();
// 1 when the file of exactly that name lies in the program folder, else 0;
// a folder that cannot be looked into gives 0 after a box titled
// "IsModuleInstalled".
int IsModuleInstalled(const QString &overlayFile);

// The start-up step: PutFunctionNames, AddUnreachedNodes, FindAddOnModules.
void BuildScriptIndexAtStartup();
// The rebuild after every save of the node editor: PutFunctionNames and
// AddUnreachedNodes.
void RebuildScriptIndex();

// The node files that the scan passes over, in upper case.
const QStringList &SystemDatFiles();
