/*
 * Checks SettingsStore against a real INI file in a temporary folder, reading the file through its
 * own QSettings to see what another reader would find. The fixture's restart() destroys and
 * rebuilds backend and store, so a restart is a new program run over the same file. The tests
 * cover the defaults table, removing values equal to their defaults, case-insensitive names,
 * damaged or unopenable files and the change signal. Standalone tests cover the setting keys,
 * SettingsList and the boolean text rules.
 */
#include "settings/SettingsStore.h"
#include "platform/SettingsBackend.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A settings store over a real INI file in a private folder; restart() is a new program run.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Every test starts with a loaded store over an empty file.
    SettingsStoreTest() { restart(); }

    void restart() {
        // The store is built on `*backend`, so it must go before the backend is replaced.
        store.reset();
        backend = std::make_unique<IniSettingsBackend>(path());
        store = std::make_unique<SettingsStore>(*backend, QStringLiteral("/opt/vorlix/data"));
        // Lists are created before loading, as at the start of a program run.
        store->createLists();
        store->LoadSettings();
    }
    // The file lies in a subfolder, which the store creates when needed: a fresh profile still
    // ends with the file existing.
    QString path() const { return dir.path() + QStringLiteral("/Halvane/Vorlix.conf"); }
    // What the file holds for a name, as another reader of the file would see it.
    QVariant stored(const QString& name) const {
        // A fresh QSettings each call so the file is read as it now is, not cached.
        return QSettings(path(), QSettings::IniFormat).value(name);
    }
    QStringList storedNames() const { return QSettings(path(), QSettings::IniFormat).allKeys(); }

    // First member, so destroyed last, after the store and backend that use its files.
    QTemporaryDir dir;
    std::unique_ptr<IniSettingsBackend> backend;
    std::unique_ptr<SettingsStore> store;
};

// Defaults hold 28 settings, from OpenIn to BrowserUserAgent in table order.
TEST_F(SettingsStoreTest, FreshProfileYieldsTheDefaultsInTableOrderAndAnEmptyFile) {
    const SettingsList& s = store->Settings();
    EXPECT_EQ(s.names(), store->DefaultSettings().names());
    EXPECT_EQ(s.size(), 28);
    EXPECT_EQ(s.names().first(), QStringLiteral("OpenIn"));
    EXPECT_EQ(s.names().last(), QStringLiteral("BrowserUserAgent"));
    EXPECT_EQ(store->value(Setting::OpenIn), QStringLiteral("3"));
    EXPECT_EQ(store->value(Setting::BarWidth), QStringLiteral("400"));
    // A single space, not empty, which matters for the empty-value test below.
    EXPECT_EQ(store->value(Setting::BrowserOther), QStringLiteral(" "));
    EXPECT_EQ(store->value(Setting::LastOpenedTermList),
              QStringLiteral("/opt/vorlix/data/Terms.vrt"));
    EXPECT_TRUE(store->value(Setting::LastOpenedServiceDatabaseURL)
                    .endsWith(QStringLiteral("/Vorlix/services/Services.vrd")));
    EXPECT_TRUE(QFile::exists(path()));
    // The file exists but holds no keys: defaults are never written.
    EXPECT_TRUE(storedNames().isEmpty());
}

TEST_F(SettingsStoreTest, AValueEqualToItsDefaultIsRemovedFromTheFile) {
    store->WriteSetting(Setting::OpenIn, QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("OpenIn")).toString(), QStringLiteral("1"));
    // The live list is looked up ignoring case.
    EXPECT_EQ(store->Settings().value(QStringLiteral("openin")), QStringLiteral("1"));

    store->WriteSetting(Setting::OpenIn, QStringLiteral("3"));
    // Writing the default "3" deletes the key, and the restart still reads 3 from the defaults.
    EXPECT_FALSE(stored(QStringLiteral("OpenIn")).isValid());
    restart();
    EXPECT_EQ(store->value(Setting::OpenIn), QStringLiteral("3"));
}

// "True" reads as true like the default, but its text differs, so it is kept.
TEST_F(SettingsStoreTest, TheComparisonWithTheDefaultIsExact) {
    store->WriteSetting(Setting::BarStayOnTop, QStringLiteral("True"));
    EXPECT_EQ(stored(QStringLiteral("BarStayOnTop")).toString(), QStringLiteral("True"));
    EXPECT_TRUE(store->boolValue(Setting::BarStayOnTop));
    restart();
    EXPECT_EQ(store->value(Setting::BarStayOnTop), QStringLiteral("True"));
}

TEST_F(SettingsStoreTest, AnEmptyValueReadsEmptyUntilTheNextStart) {
    // An empty value drops the line from the live list, so the value reads empty.
    store->WriteSetting(Setting::BrowserOther, QString());
    EXPECT_FALSE(store->Settings().contains(QStringLiteral("BrowserOther")));
    EXPECT_EQ(store->value(Setting::BrowserOther), QString());
    EXPECT_EQ(stored(QStringLiteral("BrowserOther")).toString(), QString());
    // The file keeps an empty entry, which the next start reads as the default " ".
    EXPECT_TRUE(stored(QStringLiteral("BrowserOther")).isValid());
    restart();
    EXPECT_EQ(store->value(Setting::BrowserOther), QStringLiteral(" "));
}

TEST_F(SettingsStoreTest, StoredValuesSurviveARestart) {
    store->WriteSetting(Setting::BarWidth, QStringLiteral("250"));
    store->WriteSetting(Setting::BrowserOther, QStringLiteral("/usr/bin/my browser"));
    restart();
    EXPECT_EQ(store->intValue(Setting::BarWidth), 250);
    EXPECT_EQ(store->value(Setting::BrowserOther), QStringLiteral("/usr/bin/my browser"));
    // Loading keeps the table's order whatever order the file has.
    EXPECT_EQ(store->Settings().names(), store->DefaultSettings().names());
}

// Values stay stored as written; only the typed readers fall back to the defaults, 400 and true.
TEST_F(SettingsStoreTest, UnconvertibleValuesReadAsTheirDefault) {
    store->WriteSetting(Setting::BarWidth, QStringLiteral("wide"));
    store->WriteSetting(Setting::UpdateCheck, QStringLiteral("perhaps"));
    EXPECT_EQ(store->intValue(Setting::BarWidth), 400);
    EXPECT_TRUE(store->boolValue(Setting::UpdateCheck));
}

TEST_F(SettingsStoreTest, ADamagedFileGivesTheDefaultsIsKeptAsideAndWritesWorkAgain) {
    store.reset();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Unparseable bytes including a NUL, so the length comes from sizeof minus the terminator, not
    // from the string's text.
    static const char damagedText[] = "[General\nOpenIn=1\n\xff\xfe\x00garbage=\x01[[[";
    file.write(damagedText, sizeof damagedText - 1);
    file.close();
    // The bytes as they lie on disk, to compare with the copy kept aside.
    const QByteArray damaged = [&] {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    restart();
    // The file's own OpenIn line is ignored; the default 3 is read instead.
    EXPECT_EQ(store->value(Setting::OpenIn), QStringLiteral("3"));
    store->WriteSetting(Setting::BarWidth, QStringLiteral("300"));
    restart();
    EXPECT_EQ(store->value(Setting::BarWidth), QStringLiteral("300"));
    QFile aside(path() + QStringLiteral(".corrupt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The kept copy must match byte for byte.
    EXPECT_EQ(aside.readAll(), damaged);
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeOpenedGivesDefaultsAndWritesChangeNothing) {
    store.reset();
    QFile::remove(path());
    // A folder in the file's place makes the file impossible to open.
    ASSERT_TRUE(QDir().mkpath(path())); // a folder where the file should be
    restart();
    EXPECT_EQ(store->value(Setting::OpenIn), QStringLiteral("3"));
    store->WriteSetting(Setting::OpenIn, QStringLiteral("1"));
    // The failed write also leaves the live value unchanged.
    EXPECT_EQ(store->value(Setting::OpenIn), QStringLiteral("3"));
}

// Names from outside (a file, a user) may come in any letter case; they stand for the same
// setting, and the file keeps the setting's own spelling, so the next start finds the value.
TEST_F(SettingsStoreTest, ANameWrittenInAnyCaseChangesThatSettingAndSurvivesARestart) {
    struct Case {
        const char* name;
        const char* value;
        QStringList storedNames; // afterwards, OpenIn having been stored as "1" before
        const char* afterRestart;
    };
    // Each row begins with OpenIn stored as "1". E.g. "OPENIN" = "3" matches the default, so the
    // file is emptied, while "barwidth" adds BarWidth and leaves OpenIn at 1.
    const Case cases[] = {
        {"openin", "2", {QStringLiteral("OpenIn")}, "2"},
        {"OPENIN", "3", {}, "3"}, // the default under another case removes the stored value
        {"oPeNiN", "1", {QStringLiteral("OpenIn")}, "1"},
        {"barwidth", "250", {QStringLiteral("BarWidth"), QStringLiteral("OpenIn")}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from no file.
        QFile::remove(path());
        restart();
        store->WriteSetting(Setting::OpenIn, QStringLiteral("1"));
        store->WriteSetting(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
        QStringList names = storedNames();
        // Sorted, so the check does not depend on the order the file lists its keys.
        names.sort();
        EXPECT_EQ(names, c.storedNames);
        // Writing never reorders or adds lines to the live list.
        EXPECT_EQ(store->Settings().names(), store->DefaultSettings().names());
        restart();
        EXPECT_EQ(store->value(Setting::OpenIn), QString::fromLatin1(c.afterRestart));
    }
}

// Lines spelled "openin" and "BARWIDTH" are written directly, then read as their settings.
TEST_F(SettingsStoreTest, AFileThatSpellsANameDifferentlyStillCountsAndIsRespelledOnWrite) {
    store.reset();
    {
        QSettings ini(path(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("openin"), QStringLiteral("2"));
        ini.setValue(QStringLiteral("BARWIDTH"), QStringLiteral("250"));
    }
    restart();
    EXPECT_EQ(store->value(Setting::OpenIn), QStringLiteral("2"));
    EXPECT_EQ(store->intValue(Setting::BarWidth), 250);

    store->WriteSetting(Setting::OpenIn, QStringLiteral("3"));
    store->WriteSetting(Setting::BarWidth, QStringLiteral("300"));
    // OpenIn at its default is removed, and BarWidth is written back in the table's spelling, so
    // only "BarWidth" is left.
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("BarWidth")});
    restart();
    EXPECT_EQ(store->value(Setting::OpenIn), QStringLiteral("3"));
    EXPECT_EQ(store->intValue(Setting::BarWidth), 300);
}

TEST_F(SettingsStoreTest, ANameNoSettingHasChangesNothing) {
    // Both calls return false: there is no setting "OpenInn", and an empty name matches none.
    EXPECT_FALSE(store->WriteSetting(QStringLiteral("OpenInn"), QStringLiteral("1")));
    EXPECT_FALSE(store->WriteSetting(QString(), QStringLiteral("1")));
    EXPECT_TRUE(storedNames().isEmpty());
    EXPECT_EQ(store->Settings().names(), store->DefaultSettings().names());
}

// Windows follow a setting through the signal, so it must come exactly when the live value moves.
TEST_F(SettingsStoreTest, TheChangeSignalComesOnlyWhenTheLiveValueChanges) {
    struct Case {
        Setting key;
        const char* value;
        bool signalled;
    };
    // Signals follow the live list: writing "" removes BrowserOther's line, which counts as a
    // change, and " " restores it.
    const Case writes[] = {
        {Setting::BarWidth, "250", true},
        {Setting::BarWidth, "250", false},  // the same value again
        {Setting::BarWidth, "400", true},   // back to the default
        {Setting::BarWidth, "400", false},  // the default, not stored before either
        {Setting::BrowserOther, "", true},  // the line goes
        {Setting::BrowserOther, "", false}, // and stays gone
        {Setting::BrowserOther, " ", true}, // the default brings it back
        {Setting::UpdateCheck, "True", true},
    };
    // A std::vector: Qt 6.4 compares two empty QLists of an enum through a null pointer.
    std::vector<Setting> changes;
    QObject::connect(store.get(), &SettingsStore::settingChanged, store.get(),
                     [&](Setting key) { changes.push_back(key); });
    for (const Case& c : writes) {
        // Labels failures with the setting name and the value written.
        SCOPED_TRACE(testing::Message() << settingName(c.key).data() << "=" << c.value);
        changes.clear();
        store->WriteSetting(c.key, QString::fromLatin1(c.value));
        // At most one signal per write, and only for the key written.
        EXPECT_EQ(changes, c.signalled ? std::vector<Setting>{c.key} : std::vector<Setting>{});
    }

    changes.clear();
    // A lower-case name signals under the setting's own key.
    EXPECT_TRUE(store->WriteSetting(QStringLiteral("barwidth"), QStringLiteral("120")));
    EXPECT_EQ(changes, std::vector<Setting>{Setting::BarWidth});
}

TEST_F(SettingsStoreTest, AWriteThatCannotBeStoredSignalsNothing) {
    store.reset();
    QFile::remove(path());
    ASSERT_TRUE(QDir().mkpath(path())); // a folder where the file should be
    restart();
    int changes = 0;
    QObject::connect(store.get(), &SettingsStore::settingChanged, store.get(),
                     [&changes] { ++changes; });
    store->WriteSetting(Setting::OpenIn, QStringLiteral("1"));
    // The write fails, so the live value does not move and no signal comes.
    EXPECT_EQ(changes, 0);
}

TEST(SettingKeys, EveryKeyNamesItsRowOfTheDefaultsAndIsFoundInAnyCase) {
    QTemporaryDir dir;
    IniSettingsBackend backend(dir.path() + QStringLiteral("/Vorlix.conf"));
    SettingsStore store(backend, dir.path());
    // Only the defaults are needed here; nothing is loaded.
    store.InitSettings();
    const QStringList names = store.DefaultSettings().names();
    ASSERT_EQ(names.size(), SettingCount);
    // Row i of the defaults must carry the name of the enum value i, in both directions.
    for (int i = 0; i < SettingCount; ++i) {
        const auto key = Setting(i);
        EXPECT_EQ(names.at(i), settingName(key));
        EXPECT_EQ(findSetting(names.at(i).toUpper()), key);
        EXPECT_EQ(findSetting(names.at(i).toLower()), key);
    }
    // Names match whole: neither a prefix nor a trailing space finds a key.
    EXPECT_EQ(findSetting(u"Bar"), std::nullopt);
    EXPECT_EQ(findSetting(u"OpenIn "), std::nullopt);
}

TEST(SettingsList, NamesIgnoreCaseAndEmptyValuesRemoveLines) {
    SettingsList list;
    list.setValue(QStringLiteral("Alpha"), QStringLiteral("1"));
    list.setValue(QStringLiteral("Beta"), QStringLiteral("2"));
    // Setting with a different case replaces the value but keeps the first spelling.
    list.setValue(QStringLiteral("ALPHA"), QStringLiteral("3"));
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_EQ(list.value(QStringLiteral("alpha")), QStringLiteral("3"));
    // An empty value removes the line entirely.
    list.setValue(QStringLiteral("alpha"), QString());
    EXPECT_EQ(list.names(), QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(list.value(QStringLiteral("missing")), QString());
}

TEST(SettingsValues, BooleansFollowTheConventions) {
    // Numbers, with surrounding spaces allowed, are true unless zero, so "-0.000" and "0e5" are
    // false and ".5" is true. "true" and "false" count in any case; anything else, "yes" or "inf"
    // included, cannot be read.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"-1", true},          {"0", false},          {"7", true},
        {"true", true},        {"FALSE", false},      {"yes", std::nullopt},
        {"", std::nullopt},    {" ", std::nullopt},   {"0.0", false},
        {"2.5", true},         {"-0.5", true},        {"+0", false},
        {"-0.000", false},     {" 1e3", true},        {"0e5", false},
        {".5", true},          {" 0 ", false},        {"1.5.2", std::nullopt},
        {"1,5", std::nullopt}, {"0x1", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1 0", std::nullopt}, {"Truely", std::nullopt}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseBool(QString::fromLatin1(text)), expected) << text;
    EXPECT_EQ(boolText(true), QStringLiteral("-1"));
    EXPECT_EQ(boolText(false), QStringLiteral("0"));
}

} // namespace
