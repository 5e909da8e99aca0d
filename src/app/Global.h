#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class AppContext;

// Creates the windows that live for the whole run, each once and hidden, in their fixed order.
void createFixedWindows(AppContext& ctx);

// The first instance's start once its windows exist: settings, the window to show, the
// command line's documents and terms, the tray icon.
void StartUp(AppContext& ctx, const QStringList& parameters);

// Pushes the appearance settings of the Search Bar and the Search Basket onto those windows.
void ApplyWindowSettings(AppContext& ctx);

// Removes the tray icon and frees the settings; runs as the main window is destroyed.
void ShutDown(AppContext& ctx);

// Opens a service database, quick list or term list by the path's exact extension.
void OpenDocument(AppContext& ctx, const QString& path);

// The screen rectangle of the desktop's panel (taskbar): the primary screen minus its available
// area. Empty when there is no panel.
QRect GetTaskbarRect();

// The entry the program calls once it knows it is the first instance.
extern "C" Q_DECL_EXPORT int vorlix_run_first_instance(int argc, char** argv);
