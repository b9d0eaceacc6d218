#pragma once
// Finding and activating top-level windows of other programs by their title,
// and the single running copy, over the D-Bus session bus.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace plat {

// "org.callora.Window." and the title with every character outside
// A-Z a-z 0-9 replaced by "_".
QString windowBusName(const QString &title);

// True when some program owns a window of that title.
bool windowExists(const QString &title);
// Brings that window to the front; false when there is none or it did not
// answer.
bool activateWindow(const QString &title);

// What Activate() does with the window.
enum class Activation {
    TakeFocus, // raised and made the active window
    KeepFocus, // raised only: the caller's window keeps the keyboard
};

// Makes a window findable by its title: serves Activate() on "/" and owns
// its bus name, in that order, so a caller that sees the name can call.
class WindowPresence : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.callora.Window")
public:
    WindowPresence(QWidget *window, const QString &title, QObject *parent = nullptr,
                   Activation activation = Activation::TakeFocus);
    ~WindowPresence() override;
    bool isRegistered() const { return m_registered; }
    QString busName() const { return m_busName; }

public Q_SLOTS:
    void Activate();

Q_SIGNALS:
    void activated();

private:
    QPointer<QWidget> m_window;
    QString m_busName;
    Activation m_activation;
    bool m_registered = false;
};

// For tests: runs between the two steps of making a window findable.
void setWindowPresenceStepHook(std::function<void()> hook);

// The single running copy: owns a bus name for the life of the object.
class SingleCopy
{
public:
    explicit SingleCopy(const QString &busName = QStringLiteral("org.callora.KALW"));
    ~SingleCopy();
    // False when another process already owns the name. With no session bus
    // at all there is nothing to ask and the copy is taken to be alone.
    bool acquired() const { return m_acquired; }

private:
    QString m_busName;
    bool m_acquired = false;
    bool m_owned = false;
};

} // namespace plat
