/*
 * Decides what a started process does. launch reads the parameters and answers --help or --version
 * at once. It then tries the instance lock: without the lock, forwardToFirstInstance sends the
 * documents and terms to the running instance. With the lock, it resolves the first-instance entry
 * in the windows library and runs it with the unchanged argc and argv.
 */
#include "app/Launcher.h"

#include "app/CommandLine.h"
#include "platform/InstanceChannel.h"
#include "platform/ModuleLoader.h"

#include <QStringList>

#include <cstdio>

namespace {

// A second instance hands on its documents and terms, in order; switches stay behind.
int forwardToFirstInstance(const QStringList& parameters) {
    QList<InstanceChannel::Message> messages;
    for (const QString& p : parameters) {
        switch (classifyParameter(p)) {
        case ParameterClass::Document:
            messages.append({InstanceChannel::MessageKind::Document, p});
            break;
        case ParameterClass::Term:
            messages.append({InstanceChannel::MessageKind::Term, p});
            break;
        case ParameterClass::Switch:
            break;
        }
    }
    // Nothing to forward, for example only "-bar", ends with success without contacting the
    // running instance.
    if (messages.isEmpty())
        return 0;
    // A failed forward is reported on stderr and gives exit code 1, so the caller can tell that
    // the documents and terms were lost.
    if (!InstanceChannel::forward(messages)) {
        std::fputs("vorlix: the running instance did not answer; nothing was forwarded\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

int launch(int argc, char** argv) {
    const QStringList parameters = programParameters(argc, argv);
    switch (infoRequest(parameters)) {
    case InfoRequest::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case InfoRequest::Version:
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case InfoRequest::None:
        break;
    }

    // Held until the first instance ends; a lock that cannot be taken at all makes this process
    // a second instance too.
    InstanceChannel::InstanceLock lock;
    // lock stays in scope through the call to entry, so it is held for the whole run of the first
    // instance.
    if (!lock.tryAcquire())
        return forwardToFirstInstance(parameters);

    QString error;
    auto entry = reinterpret_cast<FirstInstanceEntry>(ModuleLoader::resolve(
        QString::fromLatin1(WindowsLibraryName), FirstInstanceSymbol, &error));
    if (!entry) {
        std::fprintf(stderr, "vorlix: cannot load the program's windows: %s\n",
                     error.toLocal8Bit().constData());
        return 1;
    }
    // The unchanged argv goes on because the first instance reads its parameters again itself
    // before QApplication takes its own options out.
    return entry(argc, argv);
}

extern "C" Q_DECL_EXPORT int vorlix_launch(int argc, char** argv) {
    return launch(argc, argv);
}

// Sends a single term with the caller's timeout. It goes straight to the channel, without the lock
// or any parameter parsing.
extern "C" Q_DECL_EXPORT bool vorlix_forward_term(const QString& text, int timeoutMs) {
    return InstanceChannel::forward({{InstanceChannel::MessageKind::Term, text}}, timeoutMs);
}
