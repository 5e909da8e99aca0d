/*
 * Runs the program as a native messaging host in a child process and checks what it answers over
 * its standard streams: terms forwarded to a running instance or starting the program, entry lists
 * read from the store of marked selection entries and their pages, updates pushed when either
 * changes, and error objects for malformed input. Each test but the first makes its own
 * PrivateHome and hands its environment to the host, so stores and pages written through
 * StoreInHome or CreateMenuExts are the ones the host reads. Replies come one at a time from next,
 * which waits with a timeout. Several tests end by closing the host's input and expecting a normal
 * exit with code 0.
 */
#include "NativeHostRun.h"

#include "platform/Codepage.h"
#include "platform/InstanceChannel.h"
#include "settings/BrowserIntegration.h"
#include "settings/MenuExtStore.h"
#include "support/PrivateHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace {

// Builds one element of an entries reply as the host is expected to send it, a name with its
// query, for comparing against the array in a reply.
QJsonObject entry(const QString& name, const QString& query) {
    return {{QStringLiteral("name"), name}, {QStringLiteral("query"), query}};
}

// A store of marked selection entries in a private home, each with its page.
class StoreInHome {
public:
    // Holds only a reference to the home, so the store must not outlive the PrivateHome it was
    // made from.
    explicit StoreInHome(const PrivateHome& home)
        : m_home(home) {}

    // Pages sit directly in the data home and are named after their entry: entry "Beta" gets
    // <dataHome>/Beta.htm.
    QString pagePath(const QString& name) const {
        return m_home.dataHome() + QStringLiteral("/") + name + QStringLiteral(".htm");
    }
    // Writes a minimal page with CRLF line ends whose sQuery line carries the query as raw UTF-8
    // between the quotes, as it stands. ASSERT_TRUE in a void function only returns from it, so a
    // failed open fails the test but lets the caller go on.
    void writePage(const QString& name, const QString& query) const {
        QFile file(pagePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>\r\n<script>\r\n// entry\r\n\tvar sQuery = \"" + query.toUtf8() +
                   "\"\r\n</script>\r\n");
    }
    // Writes every page before the keys that point at them, so each page a saved store names
    // already exists when the store is written.
    void save(const QList<std::pair<QString, QString>>& entries) const {
        QList<std::pair<QString, QString>> pages;
        for (const auto& [name, query] : entries) {
            writePage(name, query);
            pages.append({name, pagePath(name)});
        }
        saveKeys(pages);
    }
    // Keys naming the given pages, which are left as they are.
    void saveKeys(const QList<std::pair<QString, QString>>& pages) const {
        // Opens the store at its default place under the config home, the same path the host
        // reads, and points each key at its page.
        MenuExtStore store(MenuExtStore::defaultPath(m_home.configHome()));
        for (const auto& [name, page] : pages) {
            MenuExt::setEntryValues(store.openKey(name), page);
        }
        QString error;
        // A failed save fails the test with the store's own error text.
        ASSERT_TRUE(store.save(&error)) << error.toStdString();
    }

private:
    // A reference, not a copy: the PrivateHome owns the folders.
    const PrivateHome& m_home;
};

// Needs no private home: the test process itself takes the instance lock and listens, so the host
// finds it as the running instance and forwards the term there.
TEST(NativeHostProcess, ATermGoesToTheRunningInstance) {
    // The test itself is the running instance, in the private folders the test program uses.
    InstanceChannel::InstanceLock lock;
    ASSERT_TRUE(lock.tryAcquire());
    InstanceChannel::Server server;
    ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
    QSignalSpy received(&server, &InstanceChannel::Server::messageReceived);

    NativeHostRun host(QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(host.started());
    // A non-ASCII letter and embedded quotes check that the text passes through JSON framing and
    // the instance channel unchanged.
    const QString text = QStringLiteral("caf\u00e9 \"au\" lait");
    host.send(
        {{QStringLiteral("command"), QStringLiteral("term")}, {QStringLiteral("text"), text}});
    const std::optional<QJsonObject> reply = host.next();
    ASSERT_TRUE(reply) << host.errorOutput().data();
    EXPECT_EQ(*reply, (QJsonObject{{QStringLiteral("type"), QStringLiteral("term")},
                                   {QStringLiteral("ok"), true}}));
    // The reply can come before the server has handled the message; qWaitFor keeps the event loop
    // running for up to 10 s until the spy records it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received.at(0).at(0).value<InstanceChannel::Message>(),
              (InstanceChannel::Message{InstanceChannel::MessageKind::Term, text}));

    // Closing stdin is how the host learns it is done; it must then end by itself with code 0.
    host.closeInput();
    EXPECT_TRUE(host.finished());
    EXPECT_EQ(host.exitCode(), 0);
}

// With no instance the host starts the program into the tray; one that cannot come up (no such
// display platform here) makes an error, in bounded time, and the host goes on serving.
TEST(NativeHostProcess, ATermThatFindsNoInstanceStartsTheProgramOrReportsWhyNot) {
    PrivateHome home;
    NativeHostRun host(home.environment());
    ASSERT_TRUE(host.started());
    host.send({{QStringLiteral("command"), QStringLiteral("term")},
               {QStringLiteral("text"), QStringLiteral("apple")}});
    // Starting the program and waiting for it to fail takes longer than a list, so this reply gets
    // 30 s instead of the default 10 s.
    const std::optional<QJsonObject> reply = host.next(30000);
    ASSERT_TRUE(reply) << host.errorOutput().data();
    EXPECT_EQ(reply->value(QStringLiteral("type")), QStringLiteral("error"));
    // The lock file in the private runtime folder is taken as proof that a program was really
    // started before the error came back.
    EXPECT_TRUE(QFileInfo::exists(home.runtimeDir() + QStringLiteral("/vorlix/instance.lock")))
        << "the program was started and reached for the instance lock";

    // A list answered after the error shows the host went on serving.
    host.send(listRequest());
    const std::optional<QJsonObject> list = host.next();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->value(QStringLiteral("type")), QStringLiteral("entries"));
    host.closeInput();
    EXPECT_TRUE(host.finished());
    EXPECT_EQ(host.exitCode(), 0);
}

// The host starts as lightly as it can: the windows, the GUI module, the network module and the
// core that brings it stay unloaded while it serves the entries.
TEST(NativeHostProcess, ServesTheEntriesWithoutLoadingWhatItDoesNotNeed) {
    PrivateHome home;
    NativeHostRun host(home.environment());
    ASSERT_TRUE(host.started());
    host.send(listRequest());
    // Waiting for the first reply makes sure the host has done its work before its mappings are
    // read.
    ASSERT_TRUE(host.next()) << host.errorOutput().data();
    // /proc/<pid>/maps lists every file mapped into the host process; this check works only on
    // Linux.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(host.pid()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // Qt Core has to be there, otherwise the file may belong to another or an ended process and
    // the absence checks below would prove nothing.
    ASSERT_TRUE(mapped.contains("libQt6Core")) << "the maps of the right process";
    // A substring match on each name, so a library still counts as loaded whatever version suffix
    // its file carries.
    for (const char* library :
         {"libvorlix.so", "libvorlix_core.so", "libQt6Gui", "libQt6Widgets", "libQt6Network"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

// Builds a bare 4-byte length prefix in the host's own byte order, as native messaging frames use,
// with no payload behind it, so a case can announce a length that differs from the bytes that
// follow.
QByteArray rawLength(quint32 length) {
    QByteArray bytes(4, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, 4);
    return bytes;
}

// One raw input for the host with the reply types it must produce; name also becomes the gtest
// parameter name.
struct MalformedCase {
    const char* name;
    QByteArray input;
    QStringList replies; // the "type" of each message, in order
};

class NativeHostMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Whatever arrives, the host answers with error objects, goes on when it can, and ends by itself
// with exit code 0 once its input ends.
TEST_P(NativeHostMalformed, AnswersOrEndsCleanly) {
    PrivateHome home;
    NativeHostRun host(home.environment());
    ASSERT_TRUE(host.started());
    // Everything is written before input is closed, so the host sees the whole input followed by
    // end of file.
    host.sendBytes(GetParam().input);
    host.closeInput();
    // finished also requires a normal exit, so a crash fails here even if the exit code were 0.
    ASSERT_TRUE(host.finished()) << host.errorOutput().data();
    EXPECT_EQ(host.exitCode(), 0) << host.errorOutput().data();
    QStringList types;
    // remaining drains every frame left in stdout after the end; replies are compared by type
    // only, in order.
    for (const QJsonObject& message : host.remaining())
        types.append(message.value(QStringLiteral("type")).toString());
    EXPECT_EQ(types, GetParam().replies);
}

// A well-formed list request put behind most inputs: an entries reply after the error proves the
// host went on after the bad message.
const QByteArray List = frameOf(listRequest());
const QStringList ErrorThenEntries{QStringLiteral("error"), QStringLiteral("entries")};
const QStringList OneError{QStringLiteral("error")};

// Bad JSON, a non-object, an unknown command, a term without text and an empty or binary payload
// each cost one error, and the list behind them is still answered. A length one past
// MaxMessageBytes, or 0xffffffff, yields a single error and nothing more; the list behind the
// first is never answered. Input ending inside a payload (100 bytes announced, 6 given) or inside
// a 4-byte length (2 given) gets the list's answer first and then one error. The binary payload
// passes its size, 11, so the leading zero byte does not end the literal.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NativeHostMalformed,
    ::testing::Values(
        MalformedCase{"nothing", {}, {}},
        MalformedCase{"truncatedJson", NativeMessaging::encodeFrame("{\"command\":") + List,
                      ErrorThenEntries},
        MalformedCase{"notAnObject", NativeMessaging::encodeFrame("[1,2]") + List,
                      ErrorThenEntries},
        MalformedCase{"unknownCommand",
                      frameOf({{QStringLiteral("command"), QStringLiteral("explode")}}) + List,
                      ErrorThenEntries},
        MalformedCase{"termWithoutText",
                      frameOf({{QStringLiteral("command"), QStringLiteral("term")}}) + List,
                      ErrorThenEntries},
        MalformedCase{"emptyMessage", NativeMessaging::encodeFrame("") + List, ErrorThenEntries},
        MalformedCase{"binary",
                      NativeMessaging::encodeFrame(QByteArray("\0\xff\x13\x80garbage", 11)) + List,
                      ErrorThenEntries},
        MalformedCase{"overOneMegabyte", rawLength(NativeMessaging::MaxMessageBytes + 1) + List,
                      OneError},
        MalformedCase{"hugeLength", rawLength(0xffffffffu) + QByteArray(64, 'x'), OneError},
        MalformedCase{"endsInsideAMessage",
                      List + rawLength(100) + "{\"comm",
                      {QStringLiteral("entries"), QStringLiteral("error")}},
        MalformedCase{"endsInsideALength",
                      List + QByteArray(2, '\x05'),
                      {QStringLiteral("entries"), QStringLiteral("error")}}),
    [](const ::testing::TestParamInfo<MalformedCase>& testInfo) {
        // gtest needs each parameter name unique and made of letters, digits and underscores,
        // which the case names are.
        return std::string(testInfo.param.name);
    });

// A host left running watches the store and the pages it names, and sends a fresh entries message
// on its own when either changes.
TEST(NativeHostProcess, AChangedStoreOrPageIsToldWithoutBeingAsked) {
    PrivateHome home;
    const StoreInHome store(home);
    // The first save gives the host one entry to list before anything changes.
    store.save({{QStringLiteral("Alpha"), QStringLiteral("https://a.example/?q=$s")}});
    NativeHostRun host(home.environment());
    ASSERT_TRUE(host.started());
    host.send(listRequest());
    const std::optional<QJsonObject> first = host.next();
    ASSERT_TRUE(first) << host.errorOutput().data();
    EXPECT_EQ(
        first->value(QStringLiteral("entries")).toArray(),
        QJsonArray{entry(QStringLiteral("Alpha"), QStringLiteral("https://a.example/?q=$s"))});

    // Saving again with Beta added must push a full entries message without any request, listing
    // Alpha then Beta.
    store.save({{QStringLiteral("Alpha"), QStringLiteral("https://a.example/?q=$s")},
                {QStringLiteral("Beta"), QStringLiteral("https://b.example/$s")}});
    const std::optional<QJsonObject> pushed = host.next();
    ASSERT_TRUE(pushed) << host.errorOutput().data();
    EXPECT_EQ(pushed->value(QStringLiteral("type")), QStringLiteral("entries"));
    EXPECT_EQ(pushed->value(QStringLiteral("entries")).toArray(),
              (QJsonArray{entry(QStringLiteral("Alpha"), QStringLiteral("https://a.example/?q=$s")),
                          entry(QStringLiteral("Beta"), QStringLiteral("https://b.example/$s"))}));
    // Two seconds of silence check that one save brings exactly one push, not one per written
    // file.
    EXPECT_FALSE(host.next(2000)) << "one save, one message";

    // Only Beta's page is rewritten and the store stays as it was; the host must notice that too
    // and resend the list with Beta's new query at index 1.
    store.writePage(QStringLiteral("Beta"), QStringLiteral("https://b.example/new/$s"));
    const std::optional<QJsonObject> page = host.next();
    ASSERT_TRUE(page) << host.errorOutput().data();
    EXPECT_EQ(page->value(QStringLiteral("entries")).toArray().at(1),
              entry(QStringLiteral("Beta"), QStringLiteral("https://b.example/new/$s")));

    host.closeInput();
    EXPECT_TRUE(host.finished());
    EXPECT_EQ(host.exitCode(), 0);
}

// The pages as the program writes them from the shipped template, in a code page that is not
// UTF-8, read back by the host in the same code page.
TEST(NativeHostProcess, ListsTheEntriesTheProgramWrites) {
    PrivateHome home;
    // The template is taken from beside the program under test, whose path the test environment
    // gives in VORLIX_PROGRAM.
    const QString shipped = QFileInfo(qEnvironmentVariable("VORLIX_PROGRAM")).absolutePath() +
                            QStringLiteral("/data/BrwsrIntgr/IE/template.htm");
    const QString folder = home.dataHome() + QStringLiteral("/vorlix");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/BrwsrIntgr/IE")));
    ASSERT_TRUE(QFile::copy(shipped, menuExtTemplatePath(folder))) << shipped.toStdString();
    // Windows-1252 is a single-byte code page, so é is written as one byte that is not valid UTF-8
    // on its own, and a host reading UTF-8 would fail the comparison.
    const IconvCodepage western(QStringLiteral("WINDOWS-1252"));
    const QString caf = QStringLiteral("https://caf\u00e9.example/?q=$s&x=\"y\"");
    QStringList failures;
    QString error;
    // CreateMenuExts writes a page from the template and a key for each entry; the Folder entry,
    // given with no query and a false third value, is reported once through the callback and gets
    // neither.
    ASSERT_TRUE(CreateMenuExts(
        MenuExtStore::defaultPath(home.configHome()), folder,
        {{QStringLiteral("Caf\u00e9"), caf},
         {QStringLiteral("Folder"), QString(), false},
         {QStringLiteral("Plain"), QStringLiteral("https://p.example/$s")}},
        western, [&](const QString& m) { failures.append(m); }, &error))
        << error.toStdString();
    EXPECT_EQ(failures.size(), 1) << "the folder gets no entry";

    QProcessEnvironment environment = home.environment();
    // The host reads pages in the code page named here; with the writer's code page the é and the
    // quotes come back intact.
    environment.insert(QStringLiteral("VORLIX_CODEPAGE"), QStringLiteral("WINDOWS-1252"));
    NativeHostRun host(environment);
    host.send(listRequest());
    const std::optional<QJsonObject> reply = host.next();
    ASSERT_TRUE(reply) << host.errorOutput().data();
    EXPECT_EQ(reply->value(QStringLiteral("entries")).toArray(),
              (QJsonArray{entry(QStringLiteral("Caf\u00e9"), caf),
                          entry(QStringLiteral("Plain"), QStringLiteral("https://p.example/$s"))}));
}

// A store may name anything as a page; only regular files are read.
TEST(NativeHostProcess, PagesThatAreNoFilesAreLeftOutWithoutBlocking) {
    PrivateHome home;
    const StoreInHome store(home);
    // A FIFO blocks a reader until some writer opens it, /dev/zero never ends and a folder has no
    // content, so the host must leave all three out rather than read them.
    const QString fifo = home.root() + QStringLiteral("/fifo.htm");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    store.writePage(QStringLiteral("Good"), QStringLiteral("https://g.example/$s"));
    // saveKeys writes keys only, so these paths are stored as they stand and only Good has a page
    // written by the test.
    store.saveKeys({{QStringLiteral("Fifo"), fifo},
                    {QStringLiteral("Zero"), QStringLiteral("/dev/zero")},
                    {QStringLiteral("Folder"), home.root()},
                    {QStringLiteral("Good"), store.pagePath(QStringLiteral("Good"))}});
    NativeHostRun host(home.environment());
    host.send(listRequest());
    const std::optional<QJsonObject> reply = host.next();
    ASSERT_TRUE(reply) << host.errorOutput().data();
    // Only Good is listed, and the reply arriving within the default 10 s shows that no read
    // blocked.
    EXPECT_EQ(reply->value(QStringLiteral("entries")).toArray(),
              QJsonArray{entry(QStringLiteral("Good"), QStringLiteral("https://g.example/$s"))});
}

TEST(NativeHostProcess, ADamagedStoreIsAnErrorAndNoStoreAnEmptyList) {
    PrivateHome home;
    // With no store file at all the host answers with an empty list and a lookup of "page" rather
    // than an error.
    NativeHostRun none(home.environment());
    none.send(listRequest());
    const std::optional<QJsonObject> empty = none.next();
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, (QJsonObject{{QStringLiteral("type"), QStringLiteral("entries")},
                                   {QStringLiteral("lookup"), QStringLiteral("page")},
                                   {QStringLiteral("entries"), QJsonArray()}}));

    // The store file is then cut off in the middle of its JSON, and a second host started on it
    // must answer with an error.
    const QString path = MenuExtStore::defaultPath(home.configHome());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"MenuExt\": [ {\"Name\": ");
    file.close();
    NativeHostRun damaged(home.environment());
    damaged.send(listRequest());
    const std::optional<QJsonObject> error = damaged.next();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->value(QStringLiteral("type")), QStringLiteral("error"));
}

} // namespace
