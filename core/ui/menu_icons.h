#pragma once
// The pictures of the main menu: one per function (the tool buttons and the
// page buttons of one opener show the same), one per page of the strip.
// They come from the icon theme the setup installs (breeze), by name, each
// with fallbacks; a style picture stands in where no theme has the name.

#include <QIcon>
#include <QSize>
#include <QString>

namespace menuicons {

// Every picture of the menu is drawn at this size.
inline QSize size() { return QSize(24, 24); }

// Makes the installed theme the one icons are looked up in, unless the
// running theme has the menu's pictures already.  Runs once.
void useTheme();

// The picture of an opener (the menu table's opener name: "in1", "kc_mx1" ...).
QIcon function(const QString& opener);
// The picture of a page of the strip ("资料管理" ...) or of "系统退出".
QIcon page(const QString& page);
// The theme names tried for an opener or a page, in order (empty: none known).
QStringList themeNames(const QString& key);

}  // namespace menuicons
