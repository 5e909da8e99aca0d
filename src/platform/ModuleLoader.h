#pragma once

#include <QString>

// Loads one of the program's own shared modules from the folder the program's libraries live in
// (beside the program in the build tree, lib/vorlix when installed) and finds a symbol in it.
namespace ModuleLoader {

// The folder holding the program's libraries and modules.
QString moduleDir();

// The address of symbol in the named module, or nullptr with *error set.
void* resolve(const QString& fileName, const char* symbol, QString* error);

} // namespace ModuleLoader
