#pragma once
// The fax viewer stand-in's window: shows the fax page it was handed, on its
// command line or by a poke to VIEWER|form1 item Label1, and logs each
// hand-over.
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace plat {
class DdeServer;
class WindowPresence;
} // namespace plat

inline const QString kViewerTitle = QStringLiteral("Callora Viewer");

class ViewerWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ViewerWindow(const QString &logPath, QWidget *parent = nullptr);
    ~ViewerWindow() override;

    // Takes the window's bus name and, unless serveDde is false, the DDE
    // topic. False when another viewer already owns the window's name.
    bool start(bool serveDde);
    // Shows the page that a hand-over text names (its path, perhaps followed
    // by a blank and a mode digit) and logs it as received by `how`.
    void handOver(const QString &how, const QString &text);

    QString shownFile() const { return m_shownFile; }

private:
    void log(const QString &line);

    QString m_logPath;
    QString m_shownFile;
    QLabel *m_name = nullptr;
    QLabel *m_page = nullptr;
    QScrollArea *m_scroll = nullptr;
    plat::WindowPresence *m_presence = nullptr;
    plat::DdeServer *m_server = nullptr;
};

// The file a hand-over text names: the text itself when such a file exists,
// else the text without a trailing blank and mode digit.
QString handOverFile(const QString &text);
// The pages of the fax whose page 1 (NAME.001) the file is: every NAME.0*
// beside it in name order; the file alone for any other file.
QStringList faxPagesOf(const QString &file);
