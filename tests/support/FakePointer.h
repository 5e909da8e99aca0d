#pragma once

#include "platform/Pointer.h"

// A pointer that stays where the test puts it.
class FakePointer : public Pointer {
public:
    QPoint at;
    bool buttonDown = false;

    QPoint position() const override { return at; }
    bool primaryButtonDown() const override { return buttonDown; }
};
