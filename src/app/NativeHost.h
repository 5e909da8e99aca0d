#pragma once

// "vorlix --native-host": the browser extension's host. Reads requests on stdin, answers on
// stdout, and tells the extension when the browser entries change, until stdin ends. It never
// takes the instance lock and never loads the windows; terms go to the running program.
int runNativeHost(int argc, char** argv);

// True when the command line asks for the host: "--native-host" first, whatever browsers add.
bool isNativeHostStart(int argc, char** argv);
