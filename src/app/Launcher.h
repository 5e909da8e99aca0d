#pragma once

#include <QString>

// The program's start: answers --help and --version, forwards to a running instance, or loads
// the windows and runs as the first instance. Returns the process's exit code.
int launch(int argc, char** argv);

// The entry of the windows library, run by the first instance with the lock held.
using FirstInstanceEntry = int (*)(int argc, char** argv);
constexpr const char* FirstInstanceSymbol = "vorlix_run_first_instance";
constexpr const char* WindowsLibraryName = "libvorlix.so";

// The core's entries, which the program looks up once it knows it is not the browser
// extension's host: the start above, and handing a term to the running instance.
using LaunchEntry = int (*)(int argc, char** argv);
constexpr const char* LaunchSymbol = "vorlix_launch";
using ForwardTermEntry = bool (*)(const QString& text, int timeoutMs);
constexpr const char* ForwardTermSymbol = "vorlix_forward_term";
constexpr const char* CoreLibraryName = "libvorlix_core.so";
