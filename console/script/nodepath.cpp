#include "nodepath.h"

QStringList gNodePath;
int gNodeDepth = 0;
QString gCurrentNode;
int gNodeLevel = 0;
int gIsPasswordNode = 0;

namespace {
constexpr int kPathGrowth = 5;
}

QString NodePathEntry(int i)
{
    return i >= 1 && i <= gNodePath.size() ? gNodePath.at(i - 1) : QString();
}

QString PushOrPopNode(const QString &name)
{
    if (!name.isEmpty()) {
        ++gNodeDepth;
        if (gNodeDepth % kPathGrowth == 0)
            gNodePath.resize(gNodePath.size() + kPathGrowth);
        // A path seeded elsewhere may be shorter than its depth.
        if (gNodePath.size() < gNodeDepth)
            gNodePath.resize(gNodeDepth);
        gNodePath[gNodeDepth - 1] = name;
    } else if (gNodeDepth > 0) {
        --gNodeDepth;
    }
    return gNodeDepth > 0 ? NodePathEntry(gNodeDepth) : QString();
}

void SeedNodePath(const QString &root)
{
    gNodeDepth = 0;
    gNodePath = QStringList(kPathGrowth);
    gCurrentNode = PushOrPopNode(root);
    // The root stands at entry 1 even when its name is empty.
    gNodeDepth = 1;
    gNodePath[0] = root;
    gNodeLevel = 1;
}
