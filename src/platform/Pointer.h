#pragma once

#include <QPoint>

// The mouse pointer as the program sees it now, replaceable in tests.
class Pointer {
public:
    virtual ~Pointer() = default;
    // The pointer's place in screen coordinates.
    virtual QPoint position() const = 0;
    // Whether the primary mouse button is held down at this moment.
    virtual bool primaryButtonDown() const = 0;
};

class CursorPointer : public Pointer {
public:
    QPoint position() const override;
    bool primaryButtonDown() const override;
};
