/*
 * Probes the OpenGL renderer string once, through a throwaway context. When the name matches a
 * known software rasterizer, Qt Quick is switched to its software backend.
 */
#include "platform/webengine/SoftwareGl.h"

#include "platform/Logging.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

bool isSoftwareRasterizer(QByteArrayView glRenderer) {
    // Mesa's rasterizers, also when another driver (zink) runs on top of one, and Chromium's.
    const QByteArray name = glRenderer.toByteArray().toLower();
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swiftshader"})
        if (name.contains(software))
            return true;
    return false;
}

namespace {

QByteArray openGlRenderer() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // Without a context the name is empty, which matches nothing, so the default OpenGL path
    // stays.
    if (!context.create() || !context.makeCurrent(&surface))
        return {};
    const auto* renderer =
        reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QByteArray name(renderer);
    context.doneCurrent();
    return name;
}

} // namespace

void renderPagesInSoftwareWhereGlIsSoftware() {
    static bool decided = false;
    if (decided)
        return;
    // Set before probing, so later calls return at once whatever the probe found.
    decided = true;
    const QByteArray renderer = openGlRenderer();
    if (!isSoftwareRasterizer(renderer))
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qCInfo(lcBrowser).noquote() << "OpenGL renders in software here (" + renderer +
                                       "); pages are drawn by the software renderer";
}
