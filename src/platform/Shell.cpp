/*
 * Turns typed addresses into URLs and hands them to the desktop's default handler, and starts
 * programs detached from this process.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

void DesktopShell::openUrl(const QString& address) {
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

bool DesktopShell::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}
