#pragma once

#include <QString>

class QAction;

// What other windows and the start-up code may ask of the Search Bar without knowing its class.
// The bar registers itself with AppContext while it exists.
class SearchBar {
public:
    virtual ~SearchBar() = default;

    // The show toggle: checked exactly while the bar is shown.
    virtual QAction* showAction() const = 0;
    // Runs the show toggle as its menu entry does.
    virtual void runBarShow() = 0;
    virtual bool barShown() const = 0;

    // The temporary display over the tray icon.
    virtual bool TempShown() const = 0;
    virtual void TempShow() = 0;
    virtual void TempReset() = 0;
    virtual void TempCancel() = 0;

    // The bar lost the activation (also called when the whole program loses it).
    virtual void FormDeactivate() = 0;
    // Takes the stored selection ("BarLastSelected", "BarLastSelectedName") at start-up.
    virtual void restoreSelection() = 0;
    // Pushes the bar's appearance settings onto the window.
    virtual void ApplyWindowSettings() = 0;
    // Shows the bar, active, with text in its box, selected, so that Enter looks it up and typing
    // replaces it (the global hot key).
    virtual void showWithText(const QString& text) = 0;
};

// The same for the Search Basket.
class SearchBasket {
public:
    virtual ~SearchBasket() = default;

    virtual QAction* showAction() const = 0;
    virtual void runBasketShow() = 0;
    virtual bool basketShown() const = 0;
    virtual void FormDeactivate() = 0;
    virtual void ApplyWindowSettings() = 0;
};
