#pragma once

#include <QString>

class AppContext;
class QWidget;

// Whether a service with this query (as stored, or as a menu entry holds it) in the quick list
// or the service database has its lookups open in the default browser.
bool serviceOpensOutside(AppContext& ctx, const QString& serviceQuery);

// Marks every GET service with this query in the quick list and the service database to open
// its lookups in the default browser, or clears the mark. A list with no other unsaved change is
// saved at once; one with changes the user has not saved yet keeps the mark among them.
void setServiceOpensOutside(AppContext& ctx, const QString& serviceQuery, bool outside,
                            QWidget* parent);
