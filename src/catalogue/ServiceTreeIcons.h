#pragma once

#include <QIcon>

// The services image list: 0 closed folder, 1 open folder, 2 service, 3 "(Select All)".
// Icons come from the desktop's icon theme, with the style's own icons where the theme has none.
QIcon serviceImage(int imageIndex);
