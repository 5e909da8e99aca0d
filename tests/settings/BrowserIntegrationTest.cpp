#include "settings/BrowserIntegration.h"
#include "settings/MenuExtStore.h"

#include "platform/Codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const QByteArray FiveLineTemplate = "<html>\n<head>\r\n<script>\rPLACEHOLDER\n</script>\n";

// A folder D with BrwsrIntgr/IE/, a store, and the failures the operations reported.
class BrowserIntegrationTest : public ::testing::Test {
protected:
    QString folder() const { return dir.path() + u"/work"_s; }
    QString storePath() const { return MenuExtStore::defaultPath(dir.path() + u"/config"_s); }
    void writeTemplate(const QByteArray& bytes) { writeAll(menuExtTemplatePath(folder()), bytes); }
    void makePagesFolder() { QDir().mkpath(folder() + u"/BrwsrIntgr/IE"_s); }

    bool create(const QList<MenuExtSource>& entries) {
        QString error;
        const bool saved = CreateMenuExts(
            storePath(), folder(), entries, codepage,
            [this](const QString& message) { failures.append(message); }, &error);
        lastError = error;
        return saved;
    }
    bool remove() { return RemoveMenuExts(storePath(), &lastError); }

    MenuExtStore store() const {
        MenuExtStore s(storePath());
        QString error;
        EXPECT_TRUE(s.load(&error)) << error.toStdString();
        return s;
    }
    // A key as another program would have put it there: no marker.
    void addForeignKey() {
        MenuExtStore s(storePath());
        QString error;
        ASSERT_TRUE(s.load(&error));
        MenuExtKey& key = s.openKey(u"Foreign"_s);
        key.values.insert(QString(), {RegistryValue::Type::String, u"/elsewhere/f.htm"_s, {}, 0});
        ASSERT_TRUE(s.save(&error));
    }

    QTemporaryDir dir;
    IconvCodepage codepage{u"UTF-8"_s};
    QStringList failures;
    QString lastError;
};

const QList<MenuExtSource> ThreeServices = {
    {u"Alpha"_s, u"https://a.example/?q=$s"_s},
    {u"Beta"_s, u"https://b.example/?q=$s"_s},
    {u"Gamma"_s, u"https://c.example/?q=$s"_s},
};

TEST_F(BrowserIntegrationTest, MissingTemplateGivesOneBoxPerServiceAndNoKeys) {
    makePagesFolder();
    ASSERT_TRUE(create(ThreeServices));
    ASSERT_EQ(failures.size(), 3);
    EXPECT_EQ(failures.at(1), u"Could not load from "_s + folder() +
                                  u"/BrwsrIntgr/IE/template.htm and/or write to "_s + folder() +
                                  u"/BrwsrIntgr/IE/Beta.htm"_s);
    EXPECT_TRUE(store().keyNames().isEmpty());
}

TEST_F(BrowserIntegrationTest, ThreeLineTemplateFailsForEveryService) {
    writeTemplate("one\r\ntwo\r\nthree\r\n");
    ASSERT_TRUE(create(ThreeServices));
    EXPECT_EQ(failures.size(), 3);
    EXPECT_TRUE(store().keyNames().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(menuExtPagePath(folder(), u"Alpha"_s)));
}

TEST_F(BrowserIntegrationTest, PageIsTheTemplateWithTheQueryOnItsFourthLine) {
    writeTemplate(FiveLineTemplate);
    ASSERT_TRUE(create({{u"Quote"_s, u"https://q.example/?a=\"$s\"&b=\\x"_s}}));
    EXPECT_TRUE(failures.isEmpty());
    const QByteArray page = readAll(menuExtPagePath(folder(), u"Quote"_s));
    EXPECT_EQ(page, "<html>\r\n<head>\r\n<script>\r\n"
                    "\tvar sQuery = \"https://q.example/?a=\"$s\"&b=\\x\"\r\n"
                    "</script>\r\n");
    EXPECT_EQ(menuExtPageQuery(page, codepage), u"https://q.example/?a=\"$s\"&b=\\x"_s);

    const MenuExtStore s = store();
    ASSERT_EQ(s.keyNames(), QStringList{u"Quote"_s});
    const MenuExtKey* key = s.key(u"quote"_s);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->defaultValue(), menuExtPagePath(folder(), u"Quote"_s));
    EXPECT_EQ(key->values.value(u"Contexts"_s).binary, QByteArray("\x10\0\0\0", 4));
    EXPECT_EQ(key->values.value(u"Vorlix"_s).type, RegistryValue::Type::DWord);
    EXPECT_EQ(key->values.value(u"Vorlix"_s).dword, 1u);
}

TEST_F(BrowserIntegrationTest, PageIsWrittenInTheCodePage) {
    IconvCodepage western(u"WINDOWS-1252"_s);
    writeTemplate(FiveLineTemplate);
    QString error;
    ASSERT_TRUE(CreateMenuExts(
        storePath(), folder(), {{u"Caf\u00e9"_s, u"https://x/?q=\u00e9$s"_s}}, western,
        [](const QString&) {}, &error));
    const QByteArray page = readAll(menuExtPagePath(folder(), u"Caf\u00e9"_s));
    EXPECT_TRUE(page.contains("\tvar sQuery = \"https://x/?q=\xe9$s\"\r\n"));
}

// Entries that cannot have a page get the box and no key; the entries around them still do.
TEST_F(BrowserIntegrationTest, BadEntriesFailAloneInOrder) {
    writeTemplate(FiveLineTemplate);
    ASSERT_TRUE(create({{u"First"_s, u"https://1/$s"_s},
                        {u"Folder"_s, QString(), false},
                        {u"../Escape"_s, u"https://e/$s"_s},
                        {u"a/b"_s, u"https://ab/$s"_s},
                        {u"Last"_s, u"https://2/$s"_s}}));
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures.at(0).endsWith(u"/BrwsrIntgr/IE/Folder.htm"_s));
    EXPECT_TRUE(failures.at(1).endsWith(u"/BrwsrIntgr/IE/../Escape.htm"_s));
    EXPECT_EQ(store().keyNames(), (QStringList{u"First"_s, u"Last"_s}));
    EXPECT_FALSE(QFileInfo::exists(folder() + u"/BrwsrIntgr/Escape.htm"_s));
}

TEST_F(BrowserIntegrationTest, RemoveTakesOurKeysAndPagesAndLeavesForeignOnes) {
    writeTemplate(FiveLineTemplate);
    addForeignKey();
    ASSERT_TRUE(create(ThreeServices));
    EXPECT_EQ(store().keyNames(), (QStringList{u"Foreign"_s, u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
    ASSERT_TRUE(QFileInfo::exists(menuExtPagePath(folder(), u"Beta"_s)));

    ASSERT_TRUE(remove()) << lastError.toStdString();
    EXPECT_EQ(store().keyNames(), QStringList{u"Foreign"_s});
    EXPECT_FALSE(QFileInfo::exists(menuExtPagePath(folder(), u"Beta"_s)));
    EXPECT_TRUE(QFileInfo::exists(menuExtTemplatePath(folder())));
}

// A store that cannot be read is reported and left as it is, with whatever others keep in it.
TEST_F(BrowserIntegrationTest, DamagedStoreIsReportedAndKept) {
    writeTemplate(FiveLineTemplate);
    writeAll(storePath(), "{\"MenuExt\": [ {\"Name\": \"Other\"");
    EXPECT_FALSE(create(ThreeServices));
    EXPECT_FALSE(lastError.isEmpty());
    EXPECT_FALSE(remove());
    EXPECT_EQ(readAll(storePath()), "{\"MenuExt\": [ {\"Name\": \"Other\"");
}

TEST_F(BrowserIntegrationTest, TemplateIsLookedForInTheWorkingDirectoryFirst) {
    const QString fallback = dir.path() + u"/data"_s;
    EXPECT_EQ(menuExtFolder(folder(), fallback), fallback);
    writeTemplate(FiveLineTemplate);
    EXPECT_EQ(menuExtFolder(folder(), fallback), folder());
}

TEST(MenuExtLines, SplitAtEveryKindOfLineEnd) {
    EXPECT_EQ(splitMenuExtLines(u"a\r\nb\nc\rd"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(splitMenuExtLines(u"a\n\nb\r\n"_s), (QStringList{u"a"_s, QString(), u"b"_s}));
    EXPECT_EQ(splitMenuExtLines(u"\r\r\n"_s), (QStringList{QString(), QString()}));
    EXPECT_TRUE(splitMenuExtLines(QString()).isEmpty());
}

TEST(MenuExtStoreFile, KeepsOrderTypesAndLookupThroughAFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + u"/Halvane/MenuExt.json"_s;
    MenuExtStore written(path);
    written.setLookupAction(MenuExtStore::LookupAction::SendTerm);
    for (const QString& name : {u"Zeta"_s, u"Alpha"_s, u"Mid"_s})
        written.openKey(name).values.insert(
            u"Contexts"_s, {RegistryValue::Type::Binary, {}, "\x10\0\0\xff"_ba, 0});
    written.openKey(u"ALPHA"_s).values.insert(u"Vorlix"_s, {RegistryValue::Type::DWord, {}, {}, 7});
    QString error;
    ASSERT_TRUE(written.save(&error)) << error.toStdString();

    MenuExtStore read(path);
    ASSERT_TRUE(read.load(&error)) << error.toStdString();
    EXPECT_EQ(read.keyNames(), (QStringList{u"Zeta"_s, u"Alpha"_s, u"Mid"_s}));
    EXPECT_EQ(read.lookupAction(), MenuExtStore::LookupAction::SendTerm);
    EXPECT_EQ(read.key(u"Mid"_s)->values.value(u"Contexts"_s).binary, "\x10\0\0\xff"_ba);
    EXPECT_EQ(read.key(u"alpha"_s)->values.value(u"Vorlix"_s).dword, 7u);
}

TEST(MenuExtStoreFile, RejectsStoresThatAreNotOurs) {
    const char* const bad[] = {
        "[]",
        "{\"MenuExt\": {}}",
        "{\"MenuExt\": [{\"Values\": {}}]}",
        "{\"MenuExt\": [{\"Name\": \"A\"}, {\"Name\": \"a\"}]}",
        "{\"MenuExt\": [{\"Name\": \"A\", \"Values\": {\"x\": {\"Type\": \"REG_DWORD\", \"Data\": "
        "-1}}}]}",
        "{\"MenuExt\": [{\"Name\": \"A\", \"Values\": {\"x\": {\"Type\": \"REG_BINARY\", \"Data\": "
        "\"zz\"}}}]}",
        "{\"MenuExt\": [{\"Name\": \"A\", \"Values\": {\"x\": {\"Type\": \"REG_MULTI\", \"Data\": "
        "\"\"}}}]}",
    };
    for (const char* json : bad) {
        MenuExtStore store(u"/unused"_s);
        QString error;
        EXPECT_FALSE(store.fromJson(json, &error)) << json;
        EXPECT_TRUE(store.keyNames().isEmpty()) << json;
    }
}

} // namespace
