#pragma once
// Fax Override: picks the fax-on-demand group that overrides, among those
// the call-flow script uses, or NONE.
#include <QDialog>

class QListWidget;
class QToolButton;

class frmFaxOverride : public QDialog
{
    Q_OBJECT
public:
    // Lists groups (sorted) under "NONE", which is selected.
    explicit frmFaxOverride(const QStringList &groups, QWidget *parent = nullptr);

    // The line chosen by Save or a double-click; empty until then.
    QString chosen() const { return m_chosen; }

    QListWidget *lstFaxOverride;
    QToolButton *cmdCancel;
    QToolButton *cmdSave;

private:
    void cmdSave_Click();

    QString m_chosen;
};
