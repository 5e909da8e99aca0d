#pragma once

#include <QString>

// Where the program, its data and its per-user files live.
namespace Paths {

// Folder of the running executable, without a trailing separator.
QString programDir();

// data/ beside the program when it exists (build tree, portable use), else the per-user data
// folder, seeded from the installed defaults on first use.
QString dataDir();

// $XDG_CONFIG_HOME, or ~/.config when the variable is unset or empty.
QString configHome();

// $XDG_DATA_HOME, or ~/.local/share when the variable is unset, empty or relative.
QString dataHome();

// $XDG_CACHE_HOME, or ~/.cache when the variable is unset, empty or relative.
QString cacheHome();

// A folder for the instance socket and lock, readable by the user alone.
QString runtimeDir();

// The folder holding the installed default data files (share/vorlix/data).
QString installedDataDir();

} // namespace Paths
