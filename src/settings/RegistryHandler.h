#pragma once

class AppContext;

// Builds the settings lists, loads them, and restores what the previous run had open.
void InitSettings(AppContext& ctx);

// Pushes the floating windows' appearance settings onto those windows.
void ApplyWindowSettings(AppContext& ctx);
