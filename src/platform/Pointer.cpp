/*
 * Answers pointer queries from Qt's current global cursor and mouse-button state.
 */
#include "platform/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

QPoint CursorPointer::position() const {
    return QCursor::pos();
}

bool CursorPointer::primaryButtonDown() const {
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}
