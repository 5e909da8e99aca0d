#pragma once

// The program's start: answers --help and --version, forwards to a running instance, or loads
// the windows and runs as the first instance. Returns the process's exit code.
int launch(int argc, char** argv);

// The entry of the windows library, run by the first instance with the lock held.
using FirstInstanceEntry = int (*)(int argc, char** argv);
constexpr const char* FirstInstanceSymbol = "vorlix_run_first_instance";
constexpr const char* WindowsLibraryName = "libvorlix.so";
