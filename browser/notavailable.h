#pragma once
// Operations of the browser that this version does not have yet all end in
// this one information box, so nothing pretends to have worked.
#include <QString>

class QWidget;

// "<caption> is not available yet in this version of Pixoria."
void NotAvailableYet(QWidget *parent, const QString &caption);
