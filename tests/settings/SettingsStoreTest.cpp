#include "settings/SettingsStore.h"
#include "platform/SettingsBackend.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A settings store over a real INI file in a private folder; restart() is a new program run.
class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() { restart(); }

    void restart() {
        store.reset();
        backend = std::make_unique<IniSettingsBackend>(path());
        store = std::make_unique<SettingsStore>(*backend, QStringLiteral("/opt/vorlix/data"));
        store->createLists();
        store->LoadSettings();
    }
    QString path() const { return dir.path() + QStringLiteral("/Halvane/Vorlix.conf"); }
    // What the file holds for a name, as another reader of the file would see it.
    QVariant stored(const QString& name) const {
        return QSettings(path(), QSettings::IniFormat).value(name);
    }
    QStringList storedNames() const { return QSettings(path(), QSettings::IniFormat).allKeys(); }

    QTemporaryDir dir;
    std::unique_ptr<IniSettingsBackend> backend;
    std::unique_ptr<SettingsStore> store;
};

TEST_F(SettingsStoreTest, FreshProfileYieldsTheDefaultsInTableOrderAndAnEmptyFile) {
    const SettingsList& s = store->Settings();
    EXPECT_EQ(s.names(), store->DefaultSettings().names());
    EXPECT_EQ(s.size(), 26);
    EXPECT_EQ(s.names().first(), QStringLiteral("OpenIn"));
    EXPECT_EQ(s.names().last(), QStringLiteral("BrowserOther"));
    EXPECT_EQ(store->value(QStringLiteral("OpenIn")), QStringLiteral("3"));
    EXPECT_EQ(store->value(QStringLiteral("BarWidth")), QStringLiteral("400"));
    EXPECT_EQ(store->value(QStringLiteral("BrowserOther")), QStringLiteral(" "));
    EXPECT_EQ(store->value(QStringLiteral("LastOpenedTermList")),
              QStringLiteral("/opt/vorlix/data/Terms.vrt"));
    EXPECT_TRUE(store->value(QStringLiteral("LastOpenedServiceDatabaseURL"))
                    .endsWith(QStringLiteral("/Vorlix/services/Services.vrd")));
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_TRUE(storedNames().isEmpty());
}

TEST_F(SettingsStoreTest, AValueEqualToItsDefaultIsRemovedFromTheFile) {
    store->WriteSetting(QStringLiteral("OpenIn"), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("OpenIn")).toString(), QStringLiteral("1"));
    EXPECT_EQ(store->value(QStringLiteral("openin")), QStringLiteral("1"));

    store->WriteSetting(QStringLiteral("OpenIn"), QStringLiteral("3"));
    EXPECT_FALSE(stored(QStringLiteral("OpenIn")).isValid());
    restart();
    EXPECT_EQ(store->value(QStringLiteral("OpenIn")), QStringLiteral("3"));
}

TEST_F(SettingsStoreTest, TheComparisonWithTheDefaultIsExact) {
    store->WriteSetting(QStringLiteral("BarStayOnTop"), QStringLiteral("True"));
    EXPECT_EQ(stored(QStringLiteral("BarStayOnTop")).toString(), QStringLiteral("True"));
    EXPECT_TRUE(store->boolValue(QStringLiteral("BarStayOnTop")));
    restart();
    EXPECT_EQ(store->value(QStringLiteral("BarStayOnTop")), QStringLiteral("True"));
}

TEST_F(SettingsStoreTest, AnEmptyValueReadsEmptyUntilTheNextStart) {
    store->WriteSetting(QStringLiteral("BrowserOther"), QString());
    EXPECT_FALSE(store->Settings().contains(QStringLiteral("BrowserOther")));
    EXPECT_EQ(store->value(QStringLiteral("BrowserOther")), QString());
    EXPECT_EQ(stored(QStringLiteral("BrowserOther")).toString(), QString());
    EXPECT_TRUE(stored(QStringLiteral("BrowserOther")).isValid());
    restart();
    EXPECT_EQ(store->value(QStringLiteral("BrowserOther")), QStringLiteral(" "));
}

TEST_F(SettingsStoreTest, StoredValuesSurviveARestart) {
    store->WriteSetting(QStringLiteral("BarWidth"), QStringLiteral("250"));
    store->WriteSetting(QStringLiteral("BrowserOther"), QStringLiteral("/usr/bin/my browser"));
    restart();
    EXPECT_EQ(store->intValue(QStringLiteral("BarWidth")), 250);
    EXPECT_EQ(store->value(QStringLiteral("BrowserOther")), QStringLiteral("/usr/bin/my browser"));
    // Loading keeps the table's order whatever order the file has.
    EXPECT_EQ(store->Settings().names(), store->DefaultSettings().names());
}

TEST_F(SettingsStoreTest, UnconvertibleValuesReadAsTheirDefault) {
    store->WriteSetting(QStringLiteral("BarWidth"), QStringLiteral("wide"));
    store->WriteSetting(QStringLiteral("UpdateCheck"), QStringLiteral("perhaps"));
    EXPECT_EQ(store->intValue(QStringLiteral("BarWidth")), 400);
    EXPECT_TRUE(store->boolValue(QStringLiteral("UpdateCheck")));
}

TEST_F(SettingsStoreTest, ADamagedFileGivesTheDefaultsIsKeptAsideAndWritesWorkAgain) {
    store.reset();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    static const char damagedText[] = "[General\nOpenIn=1\n\xff\xfe\x00garbage=\x01[[[";
    file.write(damagedText, sizeof damagedText - 1);
    file.close();
    const QByteArray damaged = [&] {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    restart();
    EXPECT_EQ(store->value(QStringLiteral("OpenIn")), QStringLiteral("3"));
    store->WriteSetting(QStringLiteral("BarWidth"), QStringLiteral("300"));
    restart();
    EXPECT_EQ(store->value(QStringLiteral("BarWidth")), QStringLiteral("300"));
    QFile aside(path() + QStringLiteral(".corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeOpenedGivesDefaultsAndWritesChangeNothing) {
    store.reset();
    QFile::remove(path());
    ASSERT_TRUE(QDir().mkpath(path())); // a folder where the file should be
    restart();
    EXPECT_EQ(store->value(QStringLiteral("OpenIn")), QStringLiteral("3"));
    store->WriteSetting(QStringLiteral("OpenIn"), QStringLiteral("1"));
    EXPECT_EQ(store->value(QStringLiteral("OpenIn")), QStringLiteral("3"));
}

TEST(SettingsList, NamesIgnoreCaseAndEmptyValuesRemoveLines) {
    SettingsList list;
    list.setValue(QStringLiteral("Alpha"), QStringLiteral("1"));
    list.setValue(QStringLiteral("Beta"), QStringLiteral("2"));
    list.setValue(QStringLiteral("ALPHA"), QStringLiteral("3"));
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_EQ(list.value(QStringLiteral("alpha")), QStringLiteral("3"));
    list.setValue(QStringLiteral("alpha"), QString());
    EXPECT_EQ(list.names(), QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(list.value(QStringLiteral("missing")), QString());
}

TEST(SettingsValues, BooleansFollowTheConventions) {
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"-1", true},     {"0", false},          {"7", true},        {"true", true},
        {"FALSE", false}, {"yes", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseBool(QString::fromLatin1(text)), expected) << text;
    EXPECT_EQ(boolText(true), QStringLiteral("-1"));
    EXPECT_EQ(boolText(false), QStringLiteral("0"));
}

} // namespace
