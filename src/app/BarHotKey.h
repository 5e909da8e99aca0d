#pragma once

class AppContext;
class GlobalHotKey;
class QObject;

// The desktop-wide key of "BarHotKey" (blank: none), taken again whenever the setting changes.
// Pressing it shows the Search Bar with the text selected in whatever program had the focus.
// The key belongs to owner, which must not outlive ctx.
GlobalHotKey* installBarHotKey(AppContext& ctx, QObject* owner);
