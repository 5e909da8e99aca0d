#pragma once

#include <QByteArrayView>

// Pages reach the screen through Qt Quick, by default over OpenGL. Where OpenGL is itself a
// software rasterizer (a virtual machine, a remote or virtual display), every repaint of a window
// that holds a page then becomes a full-window render on the processor, and a page's first paint
// waits behind the window's own repaints; Qt Quick's software renderer costs far less there.

// Whether an OpenGL renderer string (GL_RENDERER) names a software rasterizer.
bool isSoftwareRasterizer(QByteArrayView glRenderer);

// Makes pages render in software when the OpenGL at hand is a software rasterizer. Decided once,
// before the first page exists. The engine still wants the shared OpenGL context either way.
void renderPagesInSoftwareWhereGlIsSoftware();
