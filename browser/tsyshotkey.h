#pragma once
// The system-wide screen-capture hot key. Only its switch exists in this
// version: screen capture is not available yet, so nothing is ever grabbed.
#include <QObject>

class TSysHotKey : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool active() const { return m_active; }
    void setActive(bool on) { m_active = on; }

signals:
    void hotKey();

private:
    bool m_active = false;
};
