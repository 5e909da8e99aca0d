#pragma once

#include <QString>

// The folders of the pages' shared profile: site storage and cookies under the user's data
// folder, the HTTP cache under the user's cache folder. Plain files, so that the program can
// empty them while the page engine is not running.
namespace WebStorage {

QString storageDir();
QString cacheDir();

// Makes both folders; false when either cannot be made.
bool makeFolders();

// Empties both folders now. Only while no page engine of this program has them open.
void clearNow();

// Site storage the engine holds open cannot be removed under it: a mark in the storage folder
// has it emptied at the next start, before the engine opens it. False when the mark cannot be
// written.
bool clearAtNextStart();

// Empties the storage folder when it was marked; the engine's profile calls it before opening
// the folder.
void clearIfMarked();

} // namespace WebStorage
