/*
 * Shows a help file as read-only, fixed-width text in a dialog. The constructor builds the one
 * text view and showFile replaces its contents, so the same window can serve for file after file.
 */
#include "helpwindow.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Pixoria Help"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("HelpText"));
    m_text->setAccessibleName(QStringLiteral("Help text"));
    m_text->setReadOnly(true);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *all = new QVBoxLayout(this);
    all->addWidget(m_text);
    all->addLayout(buttons);
    resize(560, 440);
}

// A refused file leaves the text and the window as they were. A size of exactly 1048576 bytes is
// still accepted.
bool HelpWindow::showFile(const QString &path)
{
    QFile f(path);
    // Only a plain file of a help file's size is read: a pipe would block.
    if (!f.open(QIODevice::ReadOnly) || f.isSequential() || f.size() > 1024 * 1024)
        return false;
    m_text->setPlainText(QString::fromUtf8(f.readAll()));
    show();
    // Showing a window that is already open does not bring it forward, and it may lie behind
    // others.
    raise();
    activateWindow();
    return true;
}
