#include "app/NativeHost.h"

#include "app/CommandLine.h"
#include "app/Launcher.h"
#include "platform/Codepage.h"
#include "platform/ModuleLoader.h"
#include "platform/Paths.h"
#include "settings/BrowserIntegration.h"
#include "settings/MenuExtStore.h"
#include "settings/NativeMessaging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int PollIntervalMs = 500;
constexpr qsizetype ReadChunk = 64 * 1024;
// A running instance answers at once; longer means none runs (or one is still starting, which a
// second start survives harmlessly).
constexpr int QuickForwardMs = 300;
constexpr int StartedForwardMs = 10000;
// Pages are a few lines; anything larger is not one of ours.
constexpr qint64 MaxPageBytes = 1024 * 1024;

struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec, quint64(st.st_ino)};
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, -1);
            continue;
        }
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

class Host {
public:
    Host()
        : m_storePath(MenuExtStore::defaultPath(Paths::configHome()))
        , m_codepage(makeSystemCodepage())
        , m_input(STDIN_FILENO, QSocketNotifier::Read) {
        // Changes are watched from the first list on: before it, the browser has nothing to
        // update, and the store is read once, for the answer.
        m_hooks.entries = [this] {
            m_lastSent = refreshEntries();
            m_poll.start(PollIntervalMs);
            return m_lastSent;
        };
        m_hooks.forwardTerm = [](const QString& text, QString* error) {
            return forwardTerm(text, error);
        };
        QObject::connect(&m_input, &QSocketNotifier::activated, &m_input, [this] { readInput(); });
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { poll(); });
    }

private:
    void readInput() {
        char buffer[ReadChunk];
        ssize_t n;
        do {
            n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        } while (n < 0 && errno == EINTR);
        // A browser may hand over its end non-blocking: nothing to read yet is not the end.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            if (m_reader.midMessage())
                send(NativeMessaging::truncatedMessage());
            finish();
            return;
        }
        m_reader.feed(QByteArrayView(buffer, n));
        while (const std::optional<QByteArray> payload = m_reader.next()) {
            const QJsonObject reply = NativeMessaging::handleRequest(*payload, m_hooks);
            if (!send(reply))
                return;
        }
        if (m_reader.tooLarge()) {
            send(NativeMessaging::tooLargeMessage(m_reader.refusedLength()));
            finish();
        }
    }

    bool send(const QJsonObject& message) {
        if (m_finished)
            return false;
        if (!writeAll(STDOUT_FILENO, NativeMessaging::encodeMessage(message))) {
            // The browser has gone; nobody is left to answer.
            finish();
            return false;
        }
        return true;
    }

    void finish() {
        m_finished = true;
        m_input.setEnabled(false);
        m_poll.stop();
        QCoreApplication::exit(0);
    }

    std::optional<QString> pageQuery(const QString& path) const {
        // Only a regular file: a device would never end, and a pipe would block the host.
        if (!QFileInfo(path).isFile())
            return std::nullopt;
        QFile page(path);
        if (!page.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = page.read(MaxPageBytes + 1);
        if (bytes.size() > MaxPageBytes)
            return std::nullopt;
        return menuExtPageQuery(bytes, *m_codepage);
    }

    // Reads the store and its pages afresh and notes what they look like on disk, so that the
    // next change is told from this state.
    QJsonObject refreshEntries() {
        const FileStamp storeStamp = stampOf(m_storePath);
        MenuExtStore store(m_storePath);
        QString error;
        QJsonObject message;
        if (store.load(&error)) {
            m_pages = NativeMessaging::offeredPages(store);
            message = NativeMessaging::entriesMessage(
                store, [this](const QString& path) { return pageQuery(path); });
        } else {
            m_pages.clear();
            message = NativeMessaging::errorMessage(error);
        }
        m_stamps = {storeStamp};
        for (const QString& page : std::as_const(m_pages))
            m_stamps.append(stampOf(page));
        m_settling.reset();
        return message;
    }

    QList<FileStamp> currentStamps() const {
        QList<FileStamp> stamps{stampOf(m_storePath)};
        for (const QString& page : m_pages)
            stamps.append(stampOf(page));
        return stamps;
    }

    // A save rewrites the pages and then the store: wait until the files hold still for one
    // interval, so that one save brings one message.
    void poll() {
        const QList<FileStamp> now = currentStamps();
        if (now == m_stamps) {
            m_settling.reset();
            return;
        }
        if (!m_settling || *m_settling != now) {
            m_settling = now;
            return;
        }
        const QJsonObject message = refreshEntries();
        if (message != m_lastSent && send(message))
            m_lastSent = message;
    }

    static bool forwardTerm(const QString& text, QString* error) {
        // The instance channel lives in the core, loaded only now: most hosts never forward.
        QString loadError;
        const auto forward = reinterpret_cast<ForwardTermEntry>(ModuleLoader::resolve(
            QString::fromLatin1(CoreLibraryName), ForwardTermSymbol, &loadError));
        if (!forward) {
            *error = u"Vorlix could not be loaded: "_s + loadError;
            return false;
        }
        if (forward(text, QuickForwardMs))
            return true;
        // Nothing of the browser's may reach the program, which outlives this host: its pipes
        // would stay open and anything it printed would corrupt the stream.
        QProcess program;
        program.setProgram(QCoreApplication::applicationFilePath());
        program.setArguments({u"/tray"_s});
        program.setStandardInputFile(QProcess::nullDevice());
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(QProcess::nullDevice());
        if (!program.startDetached()) {
            *error = u"Vorlix could not be started"_s;
            return false;
        }
        if (forward(text, StartedForwardMs))
            return true;
        *error = u"Vorlix did not answer"_s;
        return false;
    }

    QString m_storePath;
    std::unique_ptr<Codepage> m_codepage;
    QSocketNotifier m_input;
    QTimer m_poll;
    NativeMessaging::FrameReader m_reader;
    NativeMessaging::RequestHooks m_hooks;
    QStringList m_pages;
    QList<FileStamp> m_stamps;
    std::optional<QList<FileStamp>> m_settling;
    QJsonObject m_lastSent;
    bool m_finished = false;
};

} // namespace

int runNativeHost(int argc, char** argv) {
    // A browser that closes the port mid-reply must not kill us with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Without a stdin there is nobody to serve, and nothing would ever end the loop.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0)
        return 0;
    QCoreApplication app(argc, argv);
    Host host;
    return QCoreApplication::exec();
}

bool isNativeHostStart(int argc, char** argv) {
    return programParameters(argc, argv).value(0) == "--native-host"_L1;
}
