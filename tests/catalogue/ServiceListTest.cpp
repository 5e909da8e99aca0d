/*
 * Tests how TServiceTree loads and saves service list documents, from files and from a local HTTP
 * server. Each test builds trees through the fixture, which shares one TestContext whose fake
 * dialogs record every box shown and a temporary directory for the files. The tests check the
 * exact saved format and that every field survives a save and a load. They also check that odd,
 * old, malformed or hostile documents end the load with the expected boxes, and say how much of
 * the tree stays and whether DataFile and DataChanged change. Further tests cover declared
 * encodings, entity expansion, export of a selection, a save that fails part way, the shipped
 * lists and failed remote fetches.
 */
#include "catalogue/HotKeyText.h"
#include "catalogue/ServiceListFile.h"
#include "catalogue/ServiceTreeFixture.h"
#include "support/LocalHttpServer.h"

#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace TreeText;

namespace {

// The exact texts of the boxes. Tests compare whole strings, so any change in wording must be made
// here as well.
const QString kCouldLoad = QStringLiteral("Could load file: ");
const QString kCorrupt = QStringLiteral("Service file is either corrupt, incomplete, or your "
                                        "version of Vorlix needs to be updated.");
const QString kUnsupported =
    QStringLiteral("This version of the service list is no longer supported.");

class ServiceListTest : public ::testing::Test {
protected:
    // A tree made with allowFolders false flattens the folders of any list it reads, as the
    // nested-folders test shows.
    std::unique_ptr<TServiceTree> makeTree(bool allowFolders = true) {
        auto tree = std::make_unique<TServiceTree>(*context.dialogs, *context.clock);
        tree->setAllowFolders(allowFolders);
        return tree;
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    static void writeFile(const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // A file that cannot be read gives "<missing>" instead of an empty array, so it never equals
    // an expected document by accident.
    static QByteArray readFile(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // A list document whose root holds body.
    static QByteArray list(const QByteArray& body, const QByteArray& version = "1.2") {
        // Wraps body in the same header and root that a saved list has, with one newline after the
        // root.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<services version=\"" + version +
               "\" allow_folders=\"True\">" + body + "</services>\n";
    }

    TestContext context;
    QTemporaryDir dir;
};

// Pins the saved bytes. The header and root come first, each nesting level adds four spaces, "&"
// is escaped as "&amp;", and expanded="True" is written only for an expanded folder in a tree that
// allows folders. With folders off, the root says allow_folders="False" and the expansion is not
// kept, so it reads back collapsed.
TEST_F(ServiceListTest, ASavedListHasTheDocumentFormatByteForByte) {
    struct Case {
        const char* what;
        bool allowFolders;
        bool expanded;
        const char* document;
    };
    const Case cases[] = {
        {"an expanded folder", true, true,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<services version=\"1.2\" allow_folders=\"True\">\n"
         "    <folder name=\"Web\" expanded=\"True\">\n"
         "        <service name=\"Example\" query=\"https://example.com/?q=$s&amp;l=en\"/>\n"
         "    </folder>\n"
         "</services>\n"},
        {"a collapsed folder", true, false,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<services version=\"1.2\" allow_folders=\"True\">\n"
         "    <folder name=\"Web\">\n"
         "        <service name=\"Example\" query=\"https://example.com/?q=$s&amp;l=en\"/>\n"
         "    </folder>\n"
         "</services>\n"},
        {"a tree without folders", false, true,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<services version=\"1.2\" allow_folders=\"False\">\n"
         "    <folder name=\"Web\">\n"
         "        <service name=\"Example\" query=\"https://example.com/?q=$s&amp;l=en\"/>\n"
         "    </folder>\n"
         "</services>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tree = makeTree();
        ServiceNode* web = tree->NewFolder(QStringLiteral("Web"));
        auto service = std::make_unique<TServiceData>(QStringLiteral("Example"));
        service->Query = QStringLiteral("https://example.com/?q=$s&l=en");
        tree->AddService(std::move(service), web);
        // Expansion is set before folders are turned off. This shows that turning them off hides
        // the saved expansion, not that it clears it.
        tree->setNodeExpanded(web, c.expanded);
        tree->setAllowFolders(c.allowFolders);

        const QString file = path(QStringLiteral("list.vrd"));
        ASSERT_TRUE(tree->SaveList(file));
        EXPECT_EQ(QString::fromUtf8(readFile(file)), QString::fromUtf8(c.document));
        EXPECT_EQ(tree->DataFile(), file);
        EXPECT_FALSE(tree->DataChanged());

        auto reread = makeTree();
        ASSERT_TRUE(reread->LoadList(file));
        EXPECT_EQ(describe(*reread), QStringLiteral("Web[Example]"));
        ServiceNode* readWeb = find(*reread, QStringLiteral("Web"));
        // Both the node's own flag and the view's index must agree after the reload.
        EXPECT_EQ(reread->isNodeExpanded(readWeb), c.expanded && c.allowFolders);
        EXPECT_EQ(reread->isExpanded(reread->indexOf(readWeb)), c.expanded && c.allowFolders);
        EXPECT_EQ(find(*reread, QStringLiteral("Example"))->record->Name,
                  QStringLiteral("Example"));
        EXPECT_TRUE(context.dialogs->shown.isEmpty());
    }
}

// "F[G[x]],H[]" has three folders, F, G and the empty H. After expandAll all three carry
// expanded="True", and after collapseAll none does.
TEST_F(ServiceListTest, SavedExpansionFollowsTheView) {
    auto tree = makeTree();
    build(*tree, QStringLiteral("F[G[x]],H[]"));
    const QString file = path(QStringLiteral("expanded.vrd"));
    for (const bool expandAll : {true, false}) {
        SCOPED_TRACE(expandAll ? "expandAll" : "collapseAll");
        if (expandAll)
            tree->expandAll();
        else
            tree->collapseAll();
        ASSERT_TRUE(tree->SaveList(file));
        EXPECT_EQ(readFile(file).count("expanded=\"True\""), expandAll ? 3 : 0);
        auto reread = makeTree();
        ASSERT_TRUE(reread->LoadList(file));
        EXPECT_EQ(reread->isNodeExpanded(find(*reread, QStringLiteral("G"))), expandAll);
    }
}

// The names hold XML specials, leading and trailing blanks, and non-ASCII characters. Added and
// Updated are fractional and are compared exactly, so the written form must keep every digit
// needed to read the same double back.
TEST_F(ServiceListTest, EveryFieldSurvivesASaveAndALoad) {
    auto tree = makeTree();
    ServiceNode* folder = tree->AddFolder(std::make_unique<TFolderData>(QStringLiteral("<&\"'>")));
    auto service = std::make_unique<TServiceData>(QStringLiteral("  Größe \u4e2d & <b>  "));
    service->Query = QStringLiteral("https://example.org/find?q=$s&x=\"1\"");
    service->Method = 1;
    service->Added = 46000.25;
    service->Updated = 46001.5;
    service->ImageIndex = 0;
    service->HotKey = HotKeyFlag::Shift | HotKeyFlag::Ctrl | 0x74;
    tree->AddService(std::move(service), folder);
    const QString file = path(QStringLiteral("fields.vrd"));
    ASSERT_TRUE(tree->SaveList(file));

    auto reread = makeTree();
    ASSERT_TRUE(reread->LoadList(file));
    ASSERT_EQ(describe(*reread), QStringLiteral("<&\"'>[  Größe \u4e2d & <b>  ]"));
    const auto* read =
        dynamic_cast<const TServiceData*>(reread->rootNode()->child(0)->child(0)->record.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Query, QStringLiteral("https://example.org/find?q=$s&x=\"1\""));
    EXPECT_EQ(read->Method, 1);
    EXPECT_EQ(read->Added, 46000.25);
    EXPECT_EQ(read->Updated, 46001.5);
    EXPECT_EQ(read->ImageIndex, 0);
    EXPECT_EQ(read->HotKey, HotKeyFlag::Shift | HotKeyFlag::Ctrl | 0x74);
    EXPECT_TRUE(context.dialogs->shown.isEmpty());
}

// A tree without folders reads services from any depth, in document order, and the folder elements
// themselves add nothing.
TEST_F(ServiceListTest, NestedFoldersReadIntoATreeWithoutFoldersGiveServicesInDocumentOrder) {
    writeFile(path(QStringLiteral("nested.vrd")),
              list("<service name=\"a\" query=\"1\"/>"
                   "<folder name=\"F\" expanded=\"True\"><service name=\"b\" query=\"2\"/>"
                   "<folder name=\"G\"><service name=\"c\" query=\"3\"/></folder></folder>"
                   "<service name=\"d\" query=\"4\"/>"));
    auto quick = makeTree(false);
    EXPECT_TRUE(quick->LoadList(path(QStringLiteral("nested.vrd"))));
    EXPECT_EQ(describe(*quick), QStringLiteral("a,b,c,d"));
}

// Loading into a folder appends after that folder's existing children and leaves the rest of the
// tree as it was. The loaded file still becomes DataFile, and DataChanged is cleared.
TEST_F(ServiceListTest, LoadingIntoAFolderKeepsTheTreeAndAppendsInsideIt) {
    writeFile(path(QStringLiteral("part.vrd")),
              list("<folder name=\"F2\"><service name=\"y\" query=\"1\"/></folder>"
                   "<service name=\"z\" query=\"2\"/>"));
    auto tree = makeTree();
    build(*tree, QStringLiteral("F[x],a"));
    tree->setDataFile(QStringLiteral("before.vrd"));
    EXPECT_TRUE(tree->LoadList(path(QStringLiteral("part.vrd")), find(*tree, QStringLiteral("F"))));
    EXPECT_EQ(describe(*tree), QStringLiteral("F[x,F2[y],z],a"));
    EXPECT_EQ(tree->DataFile(), path(QStringLiteral("part.vrd")));
    EXPECT_FALSE(tree->DataChanged());
}

// Stray comments and text each become one service without a name ("a,,b") and raise one corrupt
// box. Whitespace between elements is dropped. An element with another name is read as a service,
// and a folder with a bound namespace prefix is still a folder.
TEST_F(ServiceListTest, NodesOtherThanFoldersAmongTheElementsAreReadAsServices) {
    struct Case {
        const char* what;
        QByteArray body;
        const char* tree;
        int corruptBoxes;
    };
    const Case cases[] = {
        {"a comment",
         "<service name=\"a\" query=\"1\"/><!-- note --><service name=\"b\" query=\"2\"/>", "a,,b",
         1},
        {"stray text", "<service name=\"a\" query=\"1\"/>text<service name=\"b\" query=\"2\"/>",
         "a,,b", 1},
        {"whitespace only is dropped", "\n  <service name=\"a\" query=\"1\"/>\n\t\n", "a", 0},
        {"another element name", "<link name=\"a\" query=\"1\"/>", "a", 0},
        {"a prefixed folder", "<x:folder xmlns:x=\"urn:x\" name=\"F\"/>", "F[]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.dialogs->clear();
        writeFile(path(QStringLiteral("odd.vrd")), list(c.body));
        auto tree = makeTree();
        EXPECT_TRUE(tree->LoadList(path(QStringLiteral("odd.vrd"))));
        EXPECT_EQ(describe(*tree), QString::fromLatin1(c.tree));
        EXPECT_EQ(context.dialogs->texts(), QStringList(c.corruptBoxes, kCorrupt));
    }
}

// The root element's name is not checked, only its content.
TEST_F(ServiceListTest, ARootWithAnotherNameIsReadAllTheSame) {
    writeFile(path(QStringLiteral("other.vrd")),
              "<catalogue version=\"1.2\"><service name=\"a\" query=\"1\"/></catalogue>");
    auto tree = makeTree();
    EXPECT_TRUE(tree->LoadList(path(QStringLiteral("other.vrd"))));
    EXPECT_EQ(describe(*tree), QStringLiteral("a"));
}

// With version 1.1, every element becomes an empty record of its kind, a nameless service and a
// nameless folder ",[]", and each raises its own unsupported box: two elements give two boxes.
TEST_F(ServiceListTest, AnOldListGivesOneUnsupportedBoxAndOneEmptyRecordPerElement) {
    writeFile(path(QStringLiteral("old.vrd")),
              list("<service name=\"a\" query=\"1\"/><folder name=\"F\"/>", "1.1"));
    auto tree = makeTree();
    EXPECT_TRUE(tree->LoadList(path(QStringLiteral("old.vrd"))));
    EXPECT_EQ(describe(*tree), QStringLiteral(",[]"));
    EXPECT_EQ(context.dialogs->texts(), QStringList(2, kUnsupported));
}

// The load empties the tree and its model, and sets DataFile to the missing path. DataChanged
// keeps whatever value it had before, and exactly one error box names the file.
TEST_F(ServiceListTest, AMissingFileLeavesAnEmptyTreeNamingTheMissingFile) {
    for (const bool changedBefore : {false, true}) {
        SCOPED_TRACE(changedBefore ? "with unsaved changes" : "without unsaved changes");
        context.dialogs->clear();
        auto tree = makeTree();
        build(*tree, QStringLiteral("a,b"));
        tree->setDataChanged(changedBefore);
        const QString missing = path(QStringLiteral("missing.vrd"));
        EXPECT_FALSE(tree->LoadList(missing));
        EXPECT_EQ(tree->rootNode()->childCount(), 0);
        EXPECT_EQ(tree->serviceModel()->rowCount(), 0);
        EXPECT_EQ(tree->DataFile(), missing);
        EXPECT_EQ(tree->DataChanged(), changedBefore);
        ASSERT_EQ(context.dialogs->shown.size(), 1);
        EXPECT_EQ(context.dialogs->shown[0].kind, QStringLiteral("error"));
        EXPECT_EQ(context.dialogs->shown[0].text, kCouldLoad + missing);
    }
}

// Each case is a document that has to fail or succeed within bounds. The deep case nests 100000
// folders, well past MaxFolderDepth. The garbage case is 64 KiB of deterministic pseudo-random
// bytes. In the nested-entity case each level repeats the one below: lol2 is 10 "lol", and each
// further level multiplies by 8, so lol8 would be 10·8^6 = 2,621,440 copies.
TEST_F(ServiceListTest, BadDocumentsEndTheLoadWithoutCrashOrHang) {
    QByteArray deep = "<services version=\"1.2\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<folder name=\"f\">";
    for (int i = 0; i < 100000; ++i)
        deep += "</folder>";
    deep += "</services>";
    QByteArray garbage;
    for (int i = 0; i < 65536; ++i)
        garbage += char((i * 2654435761u) >> 13);
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                            "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                            "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
                            "<!ENTITY lol4 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">"
                            "<!ENTITY lol5 \"&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;\">"
                            "<!ENTITY lol6 \"&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;\">"
                            "<!ENTITY lol7 \"&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;\">"
                            "<!ENTITY lol8 \"&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;\">"
                            "]><services version=\"1.2\"><service name=\"&lol8;\" query=\"q\"/>"
                            "</services>";
    // The folders up to the limit stay, as everything read before a failure does.
    const QString deepKept = QStringLiteral("f[").repeated(MaxFolderDepth) +
                             QStringLiteral("]").repeated(MaxFolderDepth);

    struct Case {
        const char* what;
        QByteArray document;
        bool loads;
        QString tree;
        bool changed;
    };
    // DataChanged ends true only where part of the document stays in the tree, namely the bad
    // expanded value and the depth limit. Where nothing is added it stays false.
    const Case cases[] = {
        {"empty file", "", false, QString(), false},
        {"binary garbage", garbage, false, QString(), false},
        {"no root element", "<?xml version=\"1.0\"?><!-- nothing -->", false, QString(), false},
        {"not well-formed: nothing is added",
         "<services version=\"1.2\"><service name=\"a\" query=\"1\"/><oops></services>", false,
         QString(), false},
        {"an expanded value that is no Boolean: what was read stays",
         "<services version=\"1.2\"><service name=\"a\" query=\"1\"/><folder name=\"F\" "
         "expanded=\"maybe\"><service name=\"b\" query=\"2\"/></folder><service name=\"c\" "
         "query=\"3\"/></services>",
         false, QStringLiteral("a,F[b]"), true},
        {"expanded as numbers and in any case",
         "<services version=\"1.2\"><folder name=\"F\" expanded=\"-1\"/><folder name=\"G\" "
         "expanded=\"fALSE\"/><folder name=\"H\" expanded=\"0\"/></services>",
         true, QStringLiteral("F[],G[],H[]"), false},
        {"folders nested too deep", deep, false, deepKept, true},
        {"an entity bomb stops at the parser's limit", bomb, false, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.dialogs->clear();
        const QString file = path(QStringLiteral("bad.vrd"));
        writeFile(file, c.document);
        auto tree = makeTree();
        // Every case keeps the file as DataFile, and a failed load's last box is the could-load
        // box even when earlier boxes came before it.
        EXPECT_EQ(tree->LoadList(file), c.loads);
        EXPECT_EQ(describe(*tree), c.tree);
        EXPECT_EQ(tree->DataChanged(), c.changed);
        EXPECT_EQ(tree->DataFile(), file);
        if (!c.loads) {
            ASSERT_FALSE(context.dialogs->shown.isEmpty());
            EXPECT_EQ(context.dialogs->shown.last().text, kCouldLoad + file);
        }
    }
}

// Documents that are not well-formed XML, each after an element that reads well: the load ends
// with the one box, nothing is added, and nothing of the document is saved back.
TEST_F(ServiceListTest, ADocumentThatIsNotWellFormedEndsTheLoad) {
    // Each case puts a well-read element before the fault, so the test checks that even it is
    // discarded: the tree stays empty, DataChanged false, and only one box is shown.
    const QByteArray good = "<service name=\"good\" query=\"1\"/>";
    struct Case {
        const char* what;
        QByteArray document;
    };
    const Case cases[] = {
        {"a bare ampersand", list(good + "<service name=\"a & b\" query=\"1\"/>")},
        {"the same attribute twice", list(good + "<service name=\"a\" name=\"b\" query=\"1\"/>")},
        {"a second root element", list(good) + "<services version=\"1.2\"/>\n"},
        {"text after the root", list(good) + "trailing text\n"},
        {"'<' inside an attribute value", list(good + "<service name=\"a<b\" query=\"1\"/>")},
        {"an undeclared entity", list(good + "<service name=\"&nbsp;\" query=\"1\"/>")},
        {"bytes that are not UTF-8", list(good + "<service name=\"caf\xe9\" query=\"1\"/>")},
        {"a control character", list(good + "<service name=\"a\x01b\" query=\"1\"/>")},
        {"an undeclared entity under an external DTD",
         "<!DOCTYPE services SYSTEM \"services.dtd\"><services version=\"1.2\">" + good +
             "&e;</services>"},
        {"an external entity", "<!DOCTYPE services [<!ENTITY e SYSTEM \"/etc/hostname\">]>"
                               "<services version=\"1.2\">" +
                                   good + "&e;</services>"},
        {"an unbound namespace prefix", list(good + "<x:folder name=\"F\"/>")},
        {"an encoding the system does not know",
         "<?xml version=\"1.0\" encoding=\"x-no-such-set\"?><services version=\"1.2\">" + good +
             "</services>"},
        {"a byte windows-1252 leaves undefined",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><services version=\"1.2\">" + good +
             "<service name=\"\x81\" query=\"1\"/></services>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.dialogs->clear();
        const QString file = path(QStringLiteral("malformed.vrd"));
        writeFile(file, c.document);
        auto tree = makeTree();
        EXPECT_FALSE(tree->LoadList(file));
        EXPECT_EQ(describe(*tree), QString());
        EXPECT_FALSE(tree->DataChanged());
        EXPECT_EQ(tree->DataFile(), file);
        ASSERT_EQ(context.dialogs->shown.size(), 1);
        EXPECT_EQ(context.dialogs->shown[0].kind, QStringLiteral("error"));
        EXPECT_EQ(context.dialogs->shown[0].text, kCouldLoad + file);
    }
}

// The document's own encoding decides what its bytes mean; the list is saved back in UTF-8.
TEST_F(ServiceListTest, TheDeclaredEncodingIsHonoured) {
    // Encodes each QChar as one UTF-16 unit in the chosen byte order, after the matching byte
    // order mark.
    const auto utf16 = [](const QString& text, bool bigEndian) {
        QByteArray bytes = bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe");
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xff);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    const QString utf16Document =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><services version=\"1.2\">"
                       "<service name=\"Größe €\" query=\"1\"/></services>");
    const auto declared = [](const char* encoding, const QByteArray& name) -> QByteArray {
        return "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding) +
               "\"?><services version=\"1.2\"><service name=\"" + name +
               "\" query=\"1\"/></services>";
    };
    struct Case {
        const char* what;
        QByteArray document;
        QString name;
    };
    // The same byte 0xA4 is expected as "¤" under ISO-8859-1 and as "€" under ISO-8859-15. Only
    // the declared encoding tells them apart.
    const Case cases[] = {
        {"UTF-8",
         declared("UTF-8", "Gr\xc3\xb6\xc3\x9f"
                           "e \xe2\x82\xac"),
         QStringLiteral("Größe €")},
        {"UTF-16, little-endian", utf16(utf16Document, false), QStringLiteral("Größe €")},
        {"UTF-16, big-endian", utf16(utf16Document, true), QStringLiteral("Größe €")},
        {"ISO-8859-1",
         declared("ISO-8859-1", "Gr\xf6\xdf"
                                "e \xa4"),
         QStringLiteral("Größe ¤")},
        {"Windows-1252",
         declared("windows-1252", "\x93Gr\xf6\xdf"
                                  "e\x94 \x80"),
         QStringLiteral("“Größe” €")},
        {"ISO-8859-15",
         declared("iso-8859-15", "Gr\xf6\xdf"
                                 "e \xa4"),
         QStringLiteral("Größe €")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("encoded.vrd"));
        writeFile(file, c.document);
        auto tree = makeTree();
        ASSERT_TRUE(tree->LoadList(file));
        EXPECT_EQ(describe(*tree), c.name);
        const QString copy = path(QStringLiteral("copy.vrd"));
        ASSERT_TRUE(tree->SaveList(copy));
        // Whatever the source encoding was, the saved copy holds the name as UTF-8 bytes.
        EXPECT_TRUE(readFile(copy).contains(QByteArray("name=\"" + c.name.toUtf8() + "\"")));
        EXPECT_TRUE(context.dialogs->shown.isEmpty());
    }
}

// The internal entities cover an entity inside an entity (search uses site), a character reference
// (&#38;), and an entity that expands to two service elements inside a folder. All of them must be
// expanded before the records are built, and none of them raises a box.
TEST_F(ServiceListTest, InternalEntitiesAreExpanded) {
    writeFile(path(QStringLiteral("entities.vrd")),
              "<?xml version=\"1.0\"?>\n"
              "<!DOCTYPE services [\n"
              "  <!ENTITY site \"https://example.org\">\n"
              "  <!ENTITY search \"&site;/search?q=$s&amp;l=en\">\n"
              "  <!ENTITY pair \"<service name='x' query='&site;/x'/><service name='y' "
              "query='2'/>\">\n"
              "]>\n"
              "<services version=\"1.2\"><service name=\"Example &#38; Co\" query=\"&search;\"/>"
              "<folder name=\"F\">&pair;</folder></services>\n");
    auto tree = makeTree();
    ASSERT_TRUE(tree->LoadList(path(QStringLiteral("entities.vrd"))));
    EXPECT_EQ(describe(*tree), QStringLiteral("Example & Co,F[x,y]"));
    const auto* example =
        dynamic_cast<const TServiceData*>(tree->rootNode()->child(0)->record.get());
    ASSERT_NE(example, nullptr);
    EXPECT_EQ(example->Query, QStringLiteral("https://example.org/search?q=$s&l=en"));
    const auto* x =
        dynamic_cast<const TServiceData*>(find(*tree, QStringLiteral("x"))->record.get());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Query, QStringLiteral("https://example.org/x"));
    EXPECT_TRUE(context.dialogs->shown.isEmpty());
}

// "expanded" is "True" or "False" in any case, or any number: 0 false, anything else true.
TEST_F(ServiceListTest, ExpandedTakesBooleansAndAnyNumber) {
    struct Case {
        const char* value;
        std::optional<bool> expanded; // nothing: the load fails
    };
    const Case cases[] = {
        {"True", true}, {"fALSE", false}, {"-1", true},     {"0", false},
        {"1.5", true},  {"0.0", false},   {"-0.25", true},  {"2e3", true},
        {"maybe", {}},  {"", {}},         {"1.5 days", {}}, {"nan", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        context.dialogs->clear();
        const QString file = path(QStringLiteral("expanded.vrd"));
        writeFile(file, list("<folder name=\"F\" expanded=\"" + QByteArray(c.value) +
                             "\"><service name=\"a\" query=\"1\"/></folder>"));
        auto tree = makeTree();
        EXPECT_EQ(tree->LoadList(file), c.expanded.has_value());
        EXPECT_EQ(describe(*tree), QStringLiteral("F[a]"));
        if (c.expanded) {
            EXPECT_EQ(tree->isNodeExpanded(find(*tree, QStringLiteral("F"))), *c.expanded);
            EXPECT_TRUE(context.dialogs->shown.isEmpty());
        } else {
            EXPECT_EQ(context.dialogs->texts(), QStringList{kCouldLoad + file});
        }
    }
}

// A 20 MiB name must come through whole, with no truncation at any buffer or reader limit.
TEST_F(ServiceListTest, AHugeAttributeIsReadWhole) {
    const QByteArray name(20 * 1024 * 1024, 'n');
    writeFile(path(QStringLiteral("huge.vrd")),
              list("<service name=\"" + name + "\" query=\"q\"/>"));
    auto tree = makeTree();
    ASSERT_TRUE(tree->LoadList(path(QStringLiteral("huge.vrd"))));
    ASSERT_EQ(tree->rootNode()->childCount(), 1);
    EXPECT_EQ(tree->rootNode()->child(0)->record->Name.size(), name.size());
}

// x, F and b are selected, and x is also inside F. The export writes F with all of its children
// once and does not write x a second time. The tree's DataFile and DataChanged are not touched.
TEST_F(ServiceListTest, ExportWritesEachSelectedNodeOnceAndChangesNothing) {
    auto tree = makeTree();
    build(*tree, QStringLiteral("F[x,y],a,b"));
    tree->setDataFile(QStringLiteral("database.vrd"));
    tree->setDataChanged(true);
    for (const char* name : {"x", "F", "b"})
        tree->selectionModel()->select(tree->indexOf(find(*tree, QString::fromLatin1(name))),
                                       QItemSelectionModel::Select);
    const QString file = path(QStringLiteral("export.vrd"));
    ASSERT_TRUE(tree->ExportSelection(file));
    EXPECT_EQ(tree->DataFile(), QStringLiteral("database.vrd"));
    EXPECT_TRUE(tree->DataChanged());

    auto reread = makeTree();
    ASSERT_TRUE(reread->LoadList(file));
    EXPECT_EQ(describe(*reread), QStringLiteral("F[x,y],b"));
}

// Five hundred services make the list far larger than 4 KiB. Ignoring SIGXFSZ makes a write past
// the limit fail with an error instead of ending the process. The old file must keep its bytes,
// with no other file left in the directory, and DataChanged stays true.
TEST_F(ServiceListTest, AFailedSaveLeavesThePreviousFileWhole) {
    const QString file = path(QStringLiteral("kept.vrd"));
    const QByteArray previous = list("<service name=\"old\" query=\"1\"/>");
    writeFile(file, previous);

    auto tree = makeTree();
    for (int i = 0; i < 500; ++i)
        tree->AddService(std::make_unique<TServiceData>(QStringLiteral("service %1").arg(i)));
    ASSERT_TRUE(tree->DataChanged());

    // Files may grow to 4 KiB only, so the write fails part way, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool saved1 = tree->SaveList(file, &error);
    // Restores the limit before any check runs, so nothing written afterwards is cut short.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(saved1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(file), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.vrd")});
    EXPECT_TRUE(tree->DataChanged());

    // A path in a folder that does not exist fails, and so does an empty path when no DataFile is
    // set.
    EXPECT_FALSE(tree->SaveList(path(QStringLiteral("no/such/folder/list.vrd")), &error));
    EXPECT_TRUE(tree->DataChanged());
    tree->setDataFile(QString());
    EXPECT_FALSE(tree->SaveList(QString(), &error));
}

// Every service of the shipped lists, depth first.
void collectServices(const ServiceNode& parent, std::vector<const TServiceData*>& services,
                     int& folders) {
    // Recurses into every child, services included, and counts each child that is not a
    // TServiceData as a folder.
    for (const auto& child : parent.children) {
        if (const auto* service = dynamic_cast<const TServiceData*>(child->record.get()))
            services.push_back(service);
        else
            ++folders;
        collectServices(*child, services, folders);
    }
}

// Each shipped list must load without a box. Every service needs an https query with exactly one
// "$s", and a POST query must contain "?". The list with folders needs at least 5 folders, 50
// services and one POST. The quick list must have no folders. Saving each list back must reproduce
// the shipped bytes.
TEST_F(ServiceListTest, TheShippedListsLoadCleanlyAndSaveBackUnchanged) {
    struct Case {
        const char* file;
        bool allowFolders;
    };
    for (const Case& c : {Case{"_remote.vrd", true}, Case{"QuickList.vrq", false}}) {
        SCOPED_TRACE(c.file);
        const QString shipped = QStringLiteral(VORLIX_DEFAULTS_DIR "/") + QLatin1String(c.file);
        auto tree = makeTree(c.allowFolders);
        ASSERT_TRUE(tree->LoadList(shipped));
        EXPECT_TRUE(context.dialogs->shown.isEmpty())
            << context.dialogs->texts().join(u'\n').toStdString();

        std::vector<const TServiceData*> services;
        int folders = 0;
        collectServices(*tree->rootNode(), services, folders);
        int posts = 0;
        for (const TServiceData* service : services) {
            SCOPED_TRACE(service->Name.toStdString());
            EXPECT_TRUE(service->Query.startsWith(QLatin1String("https://")));
            EXPECT_EQ(service->Query.count(QLatin1String("$s")), 1);
            // isPost() gives a bool, which adds 0 or 1 to the count.
            posts += service->isPost();
            if (service->isPost()) {
                EXPECT_TRUE(service->Query.contains(QLatin1Char('?')));
            }
        }
        if (c.allowFolders) {
            EXPECT_GE(folders, 5);
            EXPECT_GE(services.size(), 50u);
            EXPECT_GE(posts, 1);
        } else {
            EXPECT_EQ(folders, 0);
            EXPECT_GE(services.size(), 4u);
        }

        const QString copy = path(QLatin1String(c.file));
        ASSERT_TRUE(tree->SaveList(copy));
        EXPECT_EQ(readFile(copy), readFile(shipped));
    }
}

class RemoteListTest : public ServiceListTest {
protected:
    QString url(const char* path) const { return server.url(QLatin1String(path)).toString(); }

    LocalHttpServer server;
};

// A list fetched from an address replaces the tree. The address becomes DataFile, DataChanged is
// cleared, and the server sees exactly one request.
TEST_F(RemoteListTest, AListLoadsFromAnAddress) {
    LocalHttpServer::Response response;
    response.contentType = "application/xml";
    response.body = list("<folder name=\"F\"><service name=\"a\" query=\"1\"/></folder>");
    server.setResponse("/Vorlix/services/Services.vrd", response);
    auto tree = makeTree();
    build(*tree, QStringLiteral("old"));
    EXPECT_TRUE(tree->LoadList(url("/Vorlix/services/Services.vrd")));
    EXPECT_EQ(describe(*tree), QStringLiteral("F[a]"));
    EXPECT_EQ(tree->DataFile(), url("/Vorlix/services/Services.vrd"));
    EXPECT_FALSE(tree->DataChanged());
    EXPECT_TRUE(context.dialogs->shown.isEmpty());
    EXPECT_EQ(server.requestsTo("/Vorlix/services/Services.vrd").size(), 1);
}

// Each failure must end with an empty tree, DataFile set to the address, DataChanged still false,
// one could-load box, and no progress dialog left behind.
TEST_F(RemoteListTest, EveryFailedFetchEndsInTheCouldLoadBox) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString unreachable =
        QStringLiteral("http://127.0.0.1:%1/list.vrd").arg(closed.serverPort());
    // Closing after listen leaves a port on which nothing answers.
    closed.close();

    LocalHttpServer::Response notXml;
    notXml.body = "<html><body>Not a list</body>";
    server.setResponse("/html.vrd", notXml);
    LocalHttpServer::Response tooLarge;
    const QByteArray head = "<services version=\"1.2\"><service name=\"";
    const QByteArray tail = "\" query=\"q\"/></services>";
    // The filler is sized so that the whole body is exactly 32·1024·1024 + 1 bytes, one byte over
    // the limit.
    tooLarge.body = head + QByteArray(32 * 1024 * 1024 + 1 - head.size() - tail.size(), 'x') + tail;
    server.setResponse("/large.vrd", tooLarge);
    server.setNeverAnswer("/silent.vrd");
    server.setNeverAnswer("/cancelled.vrd");

    struct Case {
        const char* what;
        QString address;
        int silenceMs;
        bool clickCancel;
    };
    const Case cases[] = {
        {"unreachable host", unreachable, 30000, false},
        {"404", url("/missing.vrd"), 30000, false},
        {"no answer within the silence limit", url("/silent.vrd"), 800, false},
        {"cancelled by the user", url("/cancelled.vrd"), 30000, true},
        {"not XML", url("/html.vrd"), 30000, false},
        {"a body over 32 MiB", url("/large.vrd"), 30000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.dialogs->clear();
        auto tree = makeTree();
        build(*tree, QStringLiteral("kept"));
        tree->setDataChanged(false);
        tree->fetchLimits().silenceTimeoutMs = c.silenceMs;
        bool progressShown = false;
        if (c.clickCancel) {
            // After 600 ms the timer finds the progress dialog by its object name, records whether
            // it was visible, and clicks its cancel button. The timer's context is the tree, so it
            // cannot fire after the tree is gone.
            QTimer::singleShot(600, tree.get(), [&] {
                auto* progress = tree->findChild<QProgressDialog*>(QStringLiteral("dlgListFetch"));
                ASSERT_NE(progress, nullptr);
                progressShown = progress->isVisible();
                auto* cancel = progress->findChild<QPushButton*>();
                ASSERT_NE(cancel, nullptr);
                cancel->click();
            });
        }
        EXPECT_FALSE(tree->LoadList(c.address));
        EXPECT_EQ(tree->rootNode()->childCount(), 0);
        EXPECT_EQ(tree->DataFile(), c.address);
        EXPECT_FALSE(tree->DataChanged());
        ASSERT_EQ(context.dialogs->shown.size(), 1);
        EXPECT_EQ(context.dialogs->shown[0].kind, QStringLiteral("error"));
        EXPECT_EQ(context.dialogs->shown[0].text, kCouldLoad + c.address);
        EXPECT_EQ(tree->findChild<QProgressDialog*>(), nullptr);
        if (c.clickCancel) {
            EXPECT_TRUE(progressShown);
        }
    }
}

} // namespace
