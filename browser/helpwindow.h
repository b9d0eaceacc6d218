#pragma once
// The browser's own help window: the help file's text, for a desktop that
// has no program to show the file with.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class HelpWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    // Shows the text of the file (false when it cannot be read).
    bool showFile(const QString &path);
    QPlainTextEdit *text() const { return m_text; }

private:
    QPlainTextEdit *m_text;
    QPushButton *m_close;
};
