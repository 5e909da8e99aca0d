#include "NativeHostRun.h"

#include "platform/Codepage.h"
#include "settings/BrowserIntegration.h"
#include "settings/MenuExtStore.h"
#include "settings/NativeMessaging.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace NativeMessaging;

namespace {

QByteArray bytes(const char* data, qsizetype size) {
    return QByteArray(data, size);
}

QByteArray header(quint32 length) {
    QByteArray bytes(4, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, 4);
    return bytes;
}

struct EncodeCase {
    const char* name;
    QJsonObject message;
    QByteArray expected;
};

class NativeHostEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(NativeHostEncode, WritesTheLengthInNativeOrderThenCompactJson) {
    EXPECT_EQ(encodeMessage(GetParam().message), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, NativeHostEncode,
    ::testing::Values(
        EncodeCase{"term", termAcceptedMessage(),
                   bytes("\x19\0\0\0{\"ok\":true,\"type\":\"term\"}", 29)},
        EncodeCase{"utf8", errorMessage(QStringLiteral("\u00e4")),
                   bytes("\x1f\0\0\0{\"message\":\"\xc3\xa4\",\"type\":\"error\"}", 35)},
        EncodeCase{"long", QJsonObject{{QStringLiteral("q"), QString(300, QLatin1Char('a'))}},
                   bytes("\x34\x01\0\0", 4) + "{\"q\":\"" + QByteArray(300, 'a') + "\"}"}),
    [](const ::testing::TestParamInfo<EncodeCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST(NativeHostEncode, AReplyTheBrowserWouldRefuseBecomesAnError) {
    const QJsonObject huge{{QStringLiteral("q"), QString(MaxMessageBytes, QLatin1Char('a'))}};
    const QByteArray frame = encodeMessage(huge);
    ASSERT_LT(frame.size(), 4096);
    FrameReader reader;
    reader.feed(frame);
    const std::optional<QByteArray> payload = reader.next();
    ASSERT_TRUE(payload);
    EXPECT_EQ(QJsonDocument::fromJson(*payload).object().value(QStringLiteral("type")),
              QStringLiteral("error"));
}

struct SplitCase {
    const char* name;
    QList<QByteArray> reads;
    QList<QByteArray> payloads;
    bool midMessage;
};

class NativeHostDecode : public ::testing::TestWithParam<SplitCase> {};

TEST_P(NativeHostDecode, ReassemblesPayloadsHoweverTheReadsCutThem) {
    FrameReader reader;
    QList<QByteArray> payloads;
    for (const QByteArray& read : GetParam().reads) {
        reader.feed(read);
        while (const auto payload = reader.next())
            payloads.append(*payload);
    }
    EXPECT_EQ(payloads, GetParam().payloads);
    EXPECT_EQ(reader.midMessage(), GetParam().midMessage);
    EXPECT_FALSE(reader.tooLarge());
}

const QByteArray Abc = encodeFrame("abc");
const QByteArray Hello = encodeFrame("{\"command\":\"list\"}");

INSTANTIATE_TEST_SUITE_P(
    Reads, NativeHostDecode,
    ::testing::Values(
        SplitCase{"whole", {Abc}, {"abc"}, false},
        SplitCase{"twoInOneRead", {Abc + Hello}, {"abc", "{\"command\":\"list\"}"}, false},
        SplitCase{"insideTheLength", {Abc.left(2), Abc.mid(2)}, {"abc"}, false},
        SplitCase{"afterTheLength", {Abc.left(4), Abc.mid(4, 1), Abc.mid(5)}, {"abc"}, false},
        SplitCase{"secondCutShort", {Abc + Hello.left(7)}, {"abc"}, true},
        SplitCase{"secondEndsLater",
                  {Abc + Hello.left(3), Hello.mid(3)},
                  {"abc", "{\"command\":\"list\"}"},
                  false},
        SplitCase{"empty", {encodeFrame(""), Abc}, {"", "abc"}, false},
        SplitCase{"onlyPartOfALength", {Abc.left(1)}, {}, true}),
    [](const ::testing::TestParamInfo<SplitCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST(NativeHostDecode, ByteByByte) {
    const QByteArray stream = Hello + Abc + Hello;
    FrameReader reader;
    QList<QByteArray> payloads;
    for (const char c : stream) {
        reader.feed(QByteArray(1, c));
        while (const auto payload = reader.next())
            payloads.append(*payload);
    }
    EXPECT_EQ(payloads,
              (QList<QByteArray>{"{\"command\":\"list\"}", "abc", "{\"command\":\"list\"}"}));
}

TEST(NativeHostDecode, ALengthOverTheLimitStopsTheStream) {
    FrameReader limit;
    limit.feed(header(MaxMessageBytes));
    EXPECT_FALSE(limit.next());
    EXPECT_FALSE(limit.tooLarge()) << "exactly 1 MB is allowed";
    EXPECT_TRUE(limit.midMessage());

    FrameReader over;
    over.feed(QByteArray(header(MaxMessageBytes + 1) + Abc));
    EXPECT_FALSE(over.next());
    EXPECT_TRUE(over.tooLarge());
    EXPECT_EQ(over.refusedLength(), MaxMessageBytes + 1);
    over.feed(Abc);
    EXPECT_FALSE(over.next()) << "nothing after it can be trusted";
}

// A store with the cases the extension must tell apart, and pages on disk.
class NativeHostEntries : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString page(const QString& name, const QByteArray& content) {
        const QString path = m_dir.filePath(name + QStringLiteral(".htm"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    static QByteArray pageWithQuery(const QByteArray& query) {
        return "<html>\r\n<script>\r\n// entry\r\n\tvar sQuery = \"" + query +
               "\"\r\n</script>\r\n";
    }
    static void addKey(MenuExtStore& store, const QString& name, const QString& pagePath,
                       bool marked = true, QByteArray contexts = MenuExt::textSelectionContexts()) {
        MenuExtKey& key = store.openKey(name);
        RegistryValue path;
        path.string = pagePath;
        key.values.insert(QString(), path);
        RegistryValue context;
        context.type = RegistryValue::Type::Binary;
        context.binary = contexts;
        key.values.insert(QString::fromLatin1(MenuExt::ContextsValue), context);
        if (marked) {
            RegistryValue marker;
            marker.type = RegistryValue::Type::DWord;
            marker.dword = 1;
            key.values.insert(QString::fromLatin1(MenuExt::MarkerValue), marker);
        }
    }
    QJsonObject entries(const MenuExtStore& store) const {
        return entriesMessage(store, [this](const QString& path) -> std::optional<QString> {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return std::nullopt;
            return menuExtPageQuery(file.readAll(), m_codepage);
        });
    }

    QTemporaryDir m_dir;
    IconvCodepage m_codepage{QStringLiteral("UTF-8")};
};

TEST_F(NativeHostEntries, OnlyOurSelectionEntriesWithAReadablePageInTheStoresOrder) {
    MenuExtStore store(m_dir.filePath(QStringLiteral("MenuExt.json")));
    addKey(store, QStringLiteral("Zeta"),
           page(QStringLiteral("Zeta"), pageWithQuery("https://z.example/?q=$s&l=\"x\"")));
    addKey(store, QStringLiteral("Foreign"),
           page(QStringLiteral("Foreign"), pageWithQuery("https://f.example/?q=$s")), false);
    addKey(store, QStringLiteral("Gone"), m_dir.filePath(QStringLiteral("Gone.htm")));
    addKey(store, QStringLiteral("Images"),
           page(QStringLiteral("Images"), pageWithQuery("https://i.example/$s")), true,
           QByteArray("\x02\0\0\0", 4));
    addKey(store, QStringLiteral("Short"), page(QStringLiteral("Short"), "a\r\nb\r\nc\r\n"));
    addKey(store, QStringLiteral("Alpha"),
           page(QStringLiteral("Alpha"), pageWithQuery("https://a.example/s?w=$s")));

    const QJsonObject message = entries(store);
    EXPECT_EQ(message.value(QStringLiteral("type")), QStringLiteral("entries"));
    EXPECT_EQ(message.value(QStringLiteral("lookup")), QStringLiteral("page"));
    const QJsonArray expected{
        QJsonObject{{QStringLiteral("name"), QStringLiteral("Zeta")},
                    {QStringLiteral("query"), QStringLiteral("https://z.example/?q=$s&l=\"x\"")}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("Alpha")},
                    {QStringLiteral("query"), QStringLiteral("https://a.example/s?w=$s")}}};
    EXPECT_EQ(message.value(QStringLiteral("entries")).toArray(), expected);
    EXPECT_EQ(offeredPages(store), (QStringList{m_dir.filePath(QStringLiteral("Zeta.htm")),
                                                m_dir.filePath(QStringLiteral("Gone.htm")),
                                                m_dir.filePath(QStringLiteral("Short.htm")),
                                                m_dir.filePath(QStringLiteral("Alpha.htm"))}));

    store.setLookupAction(MenuExtStore::LookupAction::SendTerm);
    EXPECT_EQ(entries(store).value(QStringLiteral("lookup")), QStringLiteral("term"));
}

struct RequestCase {
    const char* name;
    QByteArray payload;
    const char* replyType;
    QStringList forwarded;
};

class NativeHostRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(NativeHostRequest, AnswersEveryPayloadWithOneObject) {
    QStringList forwarded;
    int listed = 0;
    RequestHooks hooks;
    hooks.entries = [&] {
        ++listed;
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("entries")}};
    };
    hooks.forwardTerm = [&](const QString& text, QString*) {
        forwarded.append(text);
        return true;
    };
    const QJsonObject reply = handleRequest(GetParam().payload, hooks);
    EXPECT_EQ(reply.value(QStringLiteral("type")).toString().toStdString(), GetParam().replyType);
    if (reply.value(QStringLiteral("type")) == QStringLiteral("error")) {
        EXPECT_FALSE(reply.value(QStringLiteral("message")).toString().isEmpty());
    }
    EXPECT_EQ(forwarded, GetParam().forwarded);
    EXPECT_EQ(listed, QByteArray(GetParam().replyType) == "entries" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, NativeHostRequest,
    ::testing::Values(
        RequestCase{"list", "{\"command\":\"list\"}", "entries", {}},
        RequestCase{"listWithExtras", "{\"command\":\"list\",\"x\":[1]}", "entries", {}},
        RequestCase{"term",
                    "{\"command\":\"term\",\"text\":\"caf\\u00e9 au lait\"}",
                    "term",
                    {QStringLiteral("caf\u00e9 au lait")}},
        RequestCase{"termWithoutText", "{\"command\":\"term\"}", "error", {}},
        RequestCase{"termNotAString", "{\"command\":\"term\",\"text\":5}", "error", {}},
        RequestCase{"termBlank", "{\"command\":\"term\",\"text\":\"  \"}", "error", {}},
        RequestCase{"unknown", "{\"command\":\"explode\"}", "error", {}},
        RequestCase{"commandNotAString", "{\"command\":[\"list\"]}", "error", {}},
        RequestCase{"noCommand", "{}", "error", {}},
        RequestCase{"array", "[{\"command\":\"list\"}]", "error", {}},
        RequestCase{"string", "\"list\"", "error", {}},
        RequestCase{"truncated", "{\"command\":\"li", "error", {}},
        RequestCase{"empty", "", "error", {}},
        RequestCase{"binary", QByteArray("\xff\xfe\0\x01{\x80", 6), "error", {}},
        RequestCase{"badUtf8", "{\"command\":\"term\",\"text\":\"\xc3\x28\"}", "error", {}}),
    [](const ::testing::TestParamInfo<RequestCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST(NativeHostRequest, ATermThatCannotBeHandedOnIsAnError) {
    RequestHooks hooks;
    hooks.forwardTerm = [](const QString&, QString* error) {
        *error = QStringLiteral("Vorlix did not answer");
        return false;
    };
    const QJsonObject reply = handleRequest("{\"command\":\"term\",\"text\":\"apple\"}", hooks);
    EXPECT_EQ(reply, errorMessage(QStringLiteral("Vorlix did not answer")));
}

} // namespace
