/*
 * Maps each telephone line, counted from 1, to a pair of configuration keys and to an array slot
 * counted from 0, with the function read first because it decides whether a target is looked up at
 * all.
 */
#include "channelvector.h"

#include "console/core/configfiles.h"
#include "vectorfunction.h"

QString ChannelFunctionKey(int line)
{
    return QStringLiteral("CHAN%1_FUNCTION").arg(line);
}

QString ChannelVectorKey(int line)
{
    return QStringLiteral("CHAN%1_VECTOR").arg(line);
}

ChannelVector ReadChannelVector(int line)
{
    ChannelVector v;
    const QString f = ReadConfigValue(ChannelFunctionKey(line), kMlCfg);
    // Without a function the default entry is returned, so a target key that is still in the file
    // is not read.
    if (f.isEmpty())
        return v;
    v.function = f;
    if (f != kNoVector)
        v.vector = ShownVectorTarget(f, ReadConfigValue(ChannelVectorKey(line), kMlCfg));
    return v;
}

ChannelVectors ReadChannelVectors()
{
    ChannelVectors all;
    for (int n = 1; n <= kChannels; ++n)
        all[size_t(n - 1)] = ReadChannelVector(n);
    return all;
}

bool WriteChannelVectors(const ChannelVectors &vectors)
{
    QList<QPair<QString, QString>> keys;
    for (int n = 1; n <= kChannels; ++n) {
        const ChannelVector &v = vectors[size_t(n - 1)];
        keys.append({ChannelFunctionKey(n), v.function});
        // An empty target deletes the key; a RECV FAX IN MBX line always
        // has one, be it the bare mark.
        keys.append({ChannelVectorKey(n), StoredVectorTarget(v.function, v.vector)});
    }
    return WriteConfigValues(keys, kMlCfg);
}
