/*
 * Tests TServiceTree: trees are built from the TreeText notation, dragged by asking the model for
 * mime data, dropped either through dropNodes with an explicit DropMode or through synthetic drag
 * events on the viewport, and checked by describing the result in the same notation. Each test
 * gets a fresh TestContext whose dialogs and clock every tree shares, so tests can read the
 * dialogs that were shown and set the time. Besides drag and drop, the tests cover the byte stream
 * used as drag payload, target-folder rules, change counting, in-place editing, painting and menu
 * building.
 */
#include "catalogue/HotKeyText.h"
#include "catalogue/ServiceTreeFixture.h"
#include "catalogue/ServiceTreeMenu.h"
#include "catalogue/ServiceTreeStream.h"

#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace TreeText;

namespace {

// Holds the per-test context; every tree made here takes its dialogs and clock, so a test reads
// one clock and one dialog record however many trees it builds.
class ServiceTreeTest : public ::testing::Test {
protected:
    std::unique_ptr<TServiceTree> makeTree(const QString& text, bool allowFolders = true) {
        auto tree = std::make_unique<TServiceTree>(*context.dialogs, *context.clock);
        // Folders are switched on while building, because a tree without folders refuses AddFolder
        // and returns null, which would lose every folder in the text.
        tree->setAllowFolders(true);
        build(*tree, text);
        // Turning folders off afterwards keeps the folders already built, as
        // AllowFoldersSwitchesIndentAndFullRowSelectionAndKeepsFolders checks.
        tree->setAllowFolders(allowFolders);
        // Building marks the tree changed. Clearing the flag lets each test expect DataChanged to
        // be set only by the step under test. This call also stamps LastChanged and counts toward
        // ChangeCount.
        tree->setDataChanged(false);
        return tree;
    }

    // What a drag of the named nodes carries, as Qt's drag machinery asks the model for it.
    static std::unique_ptr<QMimeData> dragOf(const TServiceTree& tree, const QStringList& names) {
        QModelIndexList indexes;
        for (const QString& name : names)
            indexes << tree.indexOf(find(tree, name));
        // The model returns a newly allocated QMimeData that the caller owns, as with any Qt drag,
        // so it is wrapped at once.
        return std::unique_ptr<QMimeData>(tree.serviceModel()->mimeData(indexes));
    }

    // Enter, move and drop, as a drag over the tree's viewport delivers them.
    static void dropAt(TServiceTree& tree, const QPoint& position, const QMimeData* data) {
        // Both actions are offered, so the tree rather than the test decides whether the drop
        // copies or moves.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // The three events are sent in the order a real drag produces them, so any state the view
        // keeps between enter, move and drop is set up as it is in use.
        QDragEnterEvent enter(position, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(position, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        QDropEvent drop(QPointF(position), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &drop);
    }

    // A shown, sized window is needed wherever real geometry matters: visualRect, viewport height,
    // pixel grabs and in-place editors. An ASSERT failure inside this helper ends only the helper,
    // not the calling test.
    static void showTree(TServiceTree& tree) {
        tree.resize(300, 400);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }

    // Supplies the dialogs, whose shown list records what was displayed, and the clock, whose
    // current time tests set by hand.
    TestContext context;
};

// Turns a case table's C strings into a QStringList for dragOf.
QStringList latin1(const std::vector<const char*>& texts) {
    QStringList out;
    for (const char* text : texts)
        out << QString::fromLatin1(text);
    return out;
}

// One drop inside a single tree: the nodes dragged, the node dropped on and the DropMode passed
// straight to dropNodes, with the tree expected afterwards.
struct MoveCase {
    const char* what;
    const char* tree;
    std::vector<const char*> dragged;
    const char* target; // null: no drop target
    // Given directly, not worked out from a position;
    // TheViewsDropIndicatorDecidesBetweenBelowAndAbove covers how the view picks it.
    DropMode mode;
    const char* expected;
};

// Each result matches inserting the listed nodes one at a time at the target. For example a and b
// below c: a goes directly below c, giving c,a, then b goes directly below c, giving c,b,a. A
// folder is never moved into itself or below its own descendants, but the other listed nodes still
// move.
TEST_F(ServiceTreeTest, DropWithinATreeMovesTheListedNodesByAttachMode) {
    const MoveCase cases[] = {
        {"below a service", "F[x,y],a,b,c", {"a"}, "c", DropMode::Below, "F[x,y],b,c,a"},
        {"several below a node arrive reversed",
         "F[x,y],a,b,c",
         {"a", "b"},
         "c",
         DropMode::Below,
         "F[x,y],c,b,a"},
        {"on a service counts as below it",
         "F[x,y],a,b,c",
         {"a", "b"},
         "c",
         DropMode::OnNode,
         "F[x,y],c,b,a"},
        {"above a node keeps the order",
         "F[x,y],a,b,c",
         {"b", "c"},
         "F",
         DropMode::Above,
         "b,c,F[x,y],a"},
        {"on a folder: its last children, in order",
         "F[x,y],a,b,c",
         {"a", "b"},
         "F",
         DropMode::OnNode,
         "F[x,y,a,b],c"},
        {"no target: the first top-level nodes, in order",
         "F[x,y],a,b,c",
         {"b", "c"},
         nullptr,
         DropMode::Nowhere,
         "b,c,F[x,y],a"},
        {"no position over a node moves nothing",
         "F[x,y],a,b,c",
         {"a"},
         "b",
         DropMode::Nowhere,
         "F[x,y],a,b,c"},
        {"out of a folder", "F[x,y],a,b,c", {"x"}, "c", DropMode::Below, "F[y],a,b,c,x"},
        {"a folder and its selected child are both listed",
         "F[x,y],a,b,c",
         {"F", "x"},
         "c",
         DropMode::Below,
         "a,b,c,x,F[y]"},
        {"a node below itself stays", "F[x,y],a,b,c", {"a"}, "a", DropMode::Below, "F[x,y],a,b,c"},
        {"a folder onto itself is refused", "F[x,y],a", {"F"}, "F", DropMode::OnNode, "F[x,y],a"},
        {"a folder below its own child is refused",
         "F[x,y],a",
         {"F"},
         "x",
         DropMode::Below,
         "F[x,y],a"},
        {"a folder into a deeper descendant is refused",
         "F[G[H[z]]],a",
         {"F"},
         "H",
         DropMode::OnNode,
         "F[G[H[z]]],a"},
        {"a refused folder does not stop the next node",
         "F[G[z]],a,b",
         {"F", "b"},
         "G",
         DropMode::OnNode,
         "F[G[z,b]],a"},
    };
    // SCOPED_TRACE labels any failure with the case's description, and each case starts from a
    // fresh tree.
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto tree = makeTree(QString::fromLatin1(c.tree));
        const auto drag = dragOf(*tree, latin1(c.dragged));
        ServiceNode* target = c.target ? find(*tree, QString::fromLatin1(c.target)) : nullptr;
        // dropNodes reports true in every case, including those where nothing moves.
        EXPECT_TRUE(tree->serviceModel()->dropNodes(drag.get(), target, c.mode));
        EXPECT_EQ(describe(*tree), QString::fromLatin1(c.expected));
        // Every case expects the tree marked changed, including those whose order ends up the
        // same.
        EXPECT_TRUE(tree->DataChanged());
    }
}

// One drop from a separate source tree into a target tree, with whether the target allows folders,
// which decides if folders are flattened.
struct CopyCase {
    const char* what;
    std::vector<const char*> dragged;
    bool targetAllowsFolders;
    const char* targetTree;
    const char* target;
    DropMode mode;
    const char* expected;
};

// A drag from another tree inserts copies and never touches the source. Flattening follows
// depth-first order: F[x,y,G[z]] gives x,y,z at the end of the top level, and below q1 it gives
// z,y,x, because each service is placed directly below q1 in turn.
TEST_F(ServiceTreeTest, DropFromAnotherTreeCopiesAndLeavesTheSourceAlone) {
    const CopyCase cases[] = {
        {"several below a node arrive reversed",
         {"a", "b"},
         true,
         "T[],q",
         "q",
         DropMode::Below,
         "T[],q,b,a"},
        {"above a node keeps the order",
         {"a", "b"},
         true,
         "T[],q",
         "q",
         DropMode::Above,
         "T[],a,b,q"},
        {"on a folder: its last children",
         {"a", "b"},
         true,
         "T[u],q",
         "T",
         DropMode::OnNode,
         "T[u,a,b],q"},
        {"a folder arrives with its contents",
         {"F"},
         true,
         "T[],q",
         "T",
         DropMode::OnNode,
         "T[F[x,y,G[z]]],q"},
        {"no target: the end of the top level, in order",
         {"a", "b"},
         true,
         "T[],q",
         nullptr,
         DropMode::Nowhere,
         "T[],q,a,b"},
        {"no position over a node copies nothing",
         {"a"},
         true,
         "T[],q",
         "q",
         DropMode::Nowhere,
         "T[],q"},
        {"a folder is flattened into a tree without folders",
         {"F"},
         false,
         "q1",
         nullptr,
         DropMode::Nowhere,
         "q1,x,y,z"},
        {"flattened services below a node arrive reversed",
         {"F"},
         false,
         "q1,q2",
         "q1",
         DropMode::Below,
         "q1,z,y,x,q2"},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case drags from this same source; its text is checked again after the drop.
        auto source = makeTree(QStringLiteral("F[x,y,G[z]],a,b"));
        auto target = makeTree(QString::fromLatin1(c.targetTree), c.targetAllowsFolders);
        const auto drag = dragOf(*source, latin1(c.dragged));
        ServiceNode* on = c.target ? find(*target, QString::fromLatin1(c.target)) : nullptr;
        EXPECT_TRUE(target->serviceModel()->dropNodes(drag.get(), on, c.mode));
        EXPECT_EQ(describe(*target), QString::fromLatin1(c.expected));
        EXPECT_TRUE(target->DataChanged());
        // Both checks together prove the copy took nothing from the source and set no flag on it.
        EXPECT_EQ(describe(*source), QStringLiteral("F[x,y,G[z]],a,b"));
        EXPECT_FALSE(source->DataChanged());
    }
}

// A copy keeps name, query, method and both timestamps, but ImageIndex 7 arrives as 2, the value
// the test name attributes to the constructor, and the hot key is cleared.
TEST_F(ServiceTreeTest, ACopyKeepsTheStreamedFieldsAndGetsConstructorImageAndNoHotKey) {
    auto source = makeTree(QString());
    auto record = std::make_unique<TServiceData>(QStringLiteral("Post"));
    record->Query = QStringLiteral("https://example.org/find?$s");
    record->Method = 1;
    record->Added = 45000.5;
    record->Updated = 45001.25;
    record->ImageIndex = 7;
    // A non-zero hot key, so the expectation of 0 on the copy shows the value was dropped rather
    // than never set.
    record->HotKey = HotKeyFlag::Ctrl | 0x74;
    source->AddService(std::move(record));
    // The target has no folders, and a null target with DropMode::Nowhere appends at the end of
    // the top level, so the copy is the root's only child.
    auto target = makeTree(QString(), false);

    const auto drag = dragOf(*source, {QStringLiteral("Post")});
    ASSERT_TRUE(target->serviceModel()->dropNodes(drag.get(), nullptr, DropMode::Nowhere));
    ASSERT_EQ(target->rootNode()->childCount(), 1);
    // The cast checks that the copy is a service record and not a folder.
    const auto* copy =
        dynamic_cast<const TServiceData*>(target->rootNode()->child(0)->record.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name, QStringLiteral("Post"));
    EXPECT_EQ(copy->Query, QStringLiteral("https://example.org/find?$s"));
    EXPECT_EQ(copy->Method, 1);
    EXPECT_EQ(copy->Added, 45000.5);
    EXPECT_EQ(copy->Updated, 45001.25);
    EXPECT_EQ(copy->ImageIndex, 2);
    EXPECT_EQ(copy->HotKey, 0);
}

// The expected bytes are compared as hex text, so a mismatch shows which bytes differ.
TEST_F(ServiceTreeTest, RecordChunksHaveTheirExactBytesAndAreTheDragPayload) {
    TServiceData service(QStringLiteral("Ab"));
    service.Query = QStringLiteral("q=$s");
    service.Method = 1;
    service.Added = 45000.5;
    service.Updated = 45001.25;
    service.ImageIndex = 9;
    service.HotKey = 0x41;
    const QByteArray serviceChunk = QByteArray::fromHex("05000000"
                                                        "29000000"
                                                        "01"
                                                        "04000000"
                                                        "41006200"
                                                        "08000000"
                                                        "71003d0024007300"
                                                        "01000000"
                                                        "0000000010f9e540"
                                                        "0000000028f9e540");
    // A service record's chunk must match these bytes exactly.
    EXPECT_EQ(ServiceTreeStream::recordChunk(service).toHex(), serviceChunk.toHex());

    const QByteArray folderChunk = QByteArray::fromHex("05000000"
                                                       "0b000000"
                                                       "00"
                                                       "06000000"
                                                       "570065006200");
    // A folder record's chunk must match these bytes exactly.
    EXPECT_EQ(ServiceTreeStream::recordChunk(TFolderData(QStringLiteral("Web"))).toHex(),
              folderChunk.toHex());

    auto tree = makeTree(QString());
    // Adds a copy of the service built above, so the drag carries the same fields as the chunk
    // compared before.
    tree->AddService(std::make_unique<TServiceData>(service));
    const auto drag = dragOf(*tree, {QStringLiteral("Ab")});
    // The drag payload under NodesMimeType must contain the service's exact chunk, which ties the
    // stream format to what a drag carries.
    EXPECT_TRUE(drag->data(QLatin1String(ServiceTreeModel::NodesMimeType)).contains(serviceChunk));
}

// decode returns an empty optional on failure. Every strict prefix of a valid stream must be
// refused. Seeded corruptions of the full stream are not checked: those calls pass as long as
// decode returns.
TEST_F(ServiceTreeTest, TheStreamReaderRefusesDamagedOrTooDeepStreams) {
    auto tree = makeTree(QStringLiteral("F[x,G[z]],a"));
    const QByteArray stream = dragOf(*tree, {QStringLiteral("F"), QStringLiteral("a")})
                                  ->data(QLatin1String(ServiceTreeModel::NodesMimeType));
    // The full stream must decode before its prefixes are tried, or rejecting the prefixes would
    // prove nothing.
    ASSERT_TRUE(ServiceTreeStream::decode(stream).has_value());
    for (qsizetype length = 0; length < stream.size(); ++length)
        EXPECT_FALSE(ServiceTreeStream::decode(stream.left(length))) << "prefix " << length;

    // Chunk sizes pointing past their node, negative lengths and random bytes.
    for (int seed = 1; seed <= 200; ++seed) {
        QByteArray damaged = stream;
        for (int i = 0; i < 4; ++i) {
            // Offsets start at 12, so the first 12 bytes are never altered. The modulo keeps every
            // offset inside the array, and the seed and i give four positions per round.
            const int at = 12 + (seed * 7919 + i * 104729) % static_cast<int>(damaged.size() - 12);
            damaged[at] = char(seed * 31 + i * 17);
        }
        ServiceTreeStream::decode(damaged);
    }

    // A bare root node holding a chain of single folders, each appended under the previous one.
    ServiceNode chain;
    ServiceNode* deepest = &chain;
    // The loop runs MaxFolderDepth + 1 times, so with MaxFolderDepth = N the chain below the root
    // has N + 1 nested folders.
    for (int level = 0; level <= MaxFolderDepth; ++level)
        deepest = deepest->append(std::make_unique<TFolderData>(QStringLiteral("f")));
    // Encoding from the first folder streams N + 1 nested folders, which must be refused. Encoding
    // from the second streams exactly N, which must be accepted, so the limit is N inclusive.
    EXPECT_FALSE(ServiceTreeStream::decode(ServiceTreeStream::encode({chain.child(0)})));
    EXPECT_TRUE(ServiceTreeStream::decode(ServiceTreeStream::encode({chain.child(0)->child(0)})));
}

// An unknown record kind is skipped rather than failing the stream: decode still succeeds but
// yields no nodes.
TEST_F(ServiceTreeTest, ANodeOfAnUnknownKindIsLeftOut) {
    ServiceNode parent;
    parent.append(std::make_unique<TServiceData>(QStringLiteral("s")));
    QByteArray stream = ServiceTreeStream::encode({parent.child(0)});
    // Stream header, node header and the node's own chunk come before the record's kind byte.
    const int kindAt = 12 + 8 + 16 + 8;
    // Confirms the byte really is the record kind before it is overwritten, so a change in layout
    // fails here instead of silently corrupting some other byte.
    ASSERT_EQ(stream.at(kindAt), 1);
    stream[kindAt] = 7;
    const auto nodes = ServiceTreeStream::decode(stream);
    ASSERT_TRUE(nodes.has_value());
    EXPECT_TRUE(nodes->empty());
}

// Builds a chain of one million nested folders and frees it. The test passes only if reset
// returns, since freeing one level per recursive call would exhaust the stack.
TEST_F(ServiceTreeTest, AVeryDeepTreeIsFreedWithoutExhaustingTheStack) {
    auto root = std::make_unique<ServiceNode>();
    ServiceNode* deepest = root.get();
    // append returns the new child, which its parent owns, so the chain grows one level per
    // iteration.
    for (int level = 0; level < 1000000; ++level)
        deepest = deepest->append(std::make_unique<TFolderData>(QString()));
    root.reset();
    SUCCEED();
}

// Real drag events at three heights in a row. Near the upper edge gives Above, keeping a,b in
// order before d. Near the lower edge gives Below, so a and b land after c reversed. The middle of
// a folder puts them in it as its last children, and the middle of a service counts as below it.
TEST_F(ServiceTreeTest, TheViewsDropIndicatorDecidesBetweenBelowAndAbove) {
    struct Case {
        const char* what;
        const char* on;
        int edge; // -1 upper edge, 0 middle, 1 lower edge
        const char* expected;
    };
    const Case cases[] = {
        {"lower edge of c: after c, reversed", "c", 1, "c,b,a,d,F[]"},
        {"upper edge of d: before d, in order", "d", -1, "c,a,b,d,F[]"},
        {"middle of a folder: its last children", "F", 0, "c,d,F[a,b]"},
        {"middle of a service: after it", "d", 0, "c,d,b,a,F[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tree = makeTree(QStringLiteral("a,b,c,d,F[]"));
        showTree(*tree);
        const QRect rect = tree->visualRect(tree->indexOf(find(*tree, QString::fromLatin1(c.on))));
        // Offsets of one pixel keep the point inside the row, away from the border it shares with
        // the neighbouring row.
        const int y = c.edge < 0   ? rect.top() + 1
                      : c.edge > 0 ? rect.bottom() - 1
                                   : rect.center().y();
        const auto drag = dragOf(*tree, {QStringLiteral("a"), QStringLiteral("b")});
        dropAt(*tree, QPoint(rect.center().x(), y), drag.get());
        EXPECT_EQ(describe(*tree), QString::fromLatin1(c.expected));
    }
}

// A drop onto the empty area below the rows of its own tree makes the dragged node the first
// top-level node, as dropNodes does with no target and DropMode::Nowhere.
TEST_F(ServiceTreeTest, ADropOnTheEmptyAreaOfItsOwnTreeMakesTheFirstTopLevelNode) {
    auto tree = makeTree(QStringLiteral("a,b,F[x]"));
    showTree(*tree);
    const auto drag = dragOf(*tree, {QStringLiteral("x")});
    // Five pixels above the viewport's lower edge, in a 400-pixel-high view, lies below every row
    // of this small tree, so no node is under the drop.
    dropAt(*tree, QPoint(150, tree->viewport()->height() - 5), drag.get());
    EXPECT_EQ(describe(*tree), QStringLiteral("x,a,b,F[]"));
    EXPECT_TRUE(tree->DataChanged());
}

// Dropped file URLs load a list only when every file ends in lowercase .vrd or .vrq. A mix with
// one other file loads nothing, no case shows a dialog, and a loaded file becomes the tree's
// DataFile.
TEST_F(ServiceTreeTest, DroppedListFilesLoadOnlyWithALowerCaseListExtension) {
    QTemporaryDir dir;
    const QString list =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><services version=\"1.2\">"
                       "<service name=\"Dropped\" query=\"q\"/></services>");
    // Every file holds the same list, so only its name decides whether it loads.
    for (const char* name : {"list.vrd", "list.vrq", "list.VRD", "list.Vrq", "list.xml"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(list.toUtf8());
    }
    struct Case {
        QStringList files;
        bool loads;
    };
    const Case cases[] = {
        {{QStringLiteral("list.vrd")}, true},
        {{QStringLiteral("list.vrq")}, true},
        {{QStringLiteral("list.VRD")}, false},
        {{QStringLiteral("list.Vrq")}, false},
        {{QStringLiteral("list.xml")}, false},
        {{QStringLiteral("list.xml"), QStringLiteral("list.vrd")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.join(QLatin1Char(' ')).toStdString());
        // makeTree leaves the tree unchanged, so a loading drop replaces it without asking.
        auto tree = makeTree(QStringLiteral("a"));
        showTree(*tree);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : c.files)
            urls << QUrl::fromLocalFile(dir.filePath(file));
        data.setUrls(urls);
        dropAt(*tree, QPoint(150, 200), &data);
        EXPECT_EQ(describe(*tree), c.loads ? QStringLiteral("Dropped") : QStringLiteral("a"));
        EXPECT_EQ(tree->DataFile(), c.loads ? dir.filePath(c.files.first()) : QString());
        EXPECT_TRUE(context.dialogs->shown.isEmpty());
    }
}

// Replacing the tree by a dropped list asks the replace check only when the tree holds unsaved
// changes, and asks once. A false answer keeps the current tree and true loads the file.
TEST_F(ServiceTreeTest, ADroppedListAsksBeforeReplacingUnsavedChanges) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("list.vrd")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<services version=\"1.2\"><service name=\"Dropped\" query=\"q\"/></services>");
    file.close();

    for (const bool answer : {false, true}) {
        auto tree = makeTree(QStringLiteral("a"));
        showTree(*tree);
        int asked = 0;
        // The callback counts its calls through a reference to asked; it lives only as long as
        // this iteration's tree.
        tree->setReplaceCheck([&] {
            ++asked;
            return answer;
        });
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file.fileName())});
        dropAt(*tree, QPoint(150, 200), &data);
        // The drop just made shows that a tree straight from makeTree is not asked before being
        // replaced.
        EXPECT_EQ(asked, 0) << "no unsaved changes, no question";
        EXPECT_EQ(describe(*tree), QStringLiteral("Dropped"));

        // AddService marks the tree changed, so the next drop must ask before replacing it.
        tree->AddService(std::make_unique<TServiceData>(QStringLiteral("edited")));
        dropAt(*tree, QPoint(150, 200), &data);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(describe(*tree),
                  answer ? QStringLiteral("Dropped") : QStringLiteral("Dropped,edited"));
    }
}

// TargetFolder is null with nothing focused, the root for a focused top-level service, and the
// folder for a focused folder or for any service inside it. NewFolder puts N at the end of that
// target, or at the end of the top level when it is null.
TEST_F(ServiceTreeTest, TargetFolderFollowsTheFocusedNode) {
    struct Case {
        const char* focused; // null: nothing focused
        const char* target;  // null: none, "" the root
        const char* afterNewFolder;
    };
    const Case cases[] = {
        {nullptr, nullptr, "F[x],a,N[]"},
        {"a", "", "F[x],a,N[]"},
        {"F", "F", "F[x,N[]],a"},
        {"x", "F", "F[x,N[]],a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused ? c.focused : "nothing focused");
        auto tree = makeTree(QStringLiteral("F[x],a"));
        if (c.focused)
            tree->setCurrentIndex(tree->indexOf(find(*tree, QString::fromLatin1(c.focused))));
        // A null target means nullptr, an empty string the root, and any other string the node
        // with that name.
        ServiceNode* expected = !c.target   ? nullptr
                                : *c.target ? find(*tree, QString::fromLatin1(c.target))
                                            : tree->rootNode();
        EXPECT_EQ(tree->TargetFolder(), expected);
        EXPECT_NE(tree->NewFolder(QStringLiteral("N")), nullptr);
        EXPECT_EQ(describe(*tree), QString::fromLatin1(c.afterNewFolder));
        EXPECT_TRUE(tree->DataChanged());
    }
}

// Without folders, TargetFolder is null even with a folder focused. Both ways of adding a folder
// are refused and leave the tree unchanged, and a service given a folder as parent lands at the
// end of the top level.
TEST_F(ServiceTreeTest, ATreeWithoutFoldersRefusesFoldersAndPutsServicesAtTheTop) {
    auto tree = makeTree(QStringLiteral("F[x],a"), false);
    ServiceNode* folder = find(*tree, QStringLiteral("F"));
    tree->setCurrentIndex(tree->indexOf(folder));
    EXPECT_EQ(tree->TargetFolder(), nullptr);

    auto record = std::make_unique<TFolderData>(QStringLiteral("G"));
    // The record is passed as an rvalue; a refusing AddFolder leaves it with the caller rather
    // than consuming it.
    EXPECT_EQ(tree->AddFolder(std::move(record), folder), nullptr);
    ASSERT_NE(record, nullptr) << "a refused record stays with the caller";
    EXPECT_EQ(record->Name, QStringLiteral("G"));
    EXPECT_EQ(tree->NewFolder(QStringLiteral("H")), nullptr);
    EXPECT_FALSE(tree->DataChanged());

    tree->AddService(std::make_unique<TServiceData>(QStringLiteral("s")), folder);
    EXPECT_EQ(describe(*tree), QStringLiteral("F[x],a,s"));
}

// Blanks and control characters at both ends are trimmed, including the non-breaking space after
// Web, while the non-breaking space inside the name stays.
TEST_F(ServiceTreeTest, NewFolderTrimsOnlyBlanksAndControlCharacters) {
    auto tree = makeTree(QString());
    tree->NewFolder(QStringLiteral(" \t\n My\u00a0Web\u00a0 \r"));
    EXPECT_EQ(tree->rootNode()->child(0)->record->Name, QStringLiteral("My\u00a0Web"));
}

// With folders the tree indents 18 pixels and selects single items; without them it indents
// nothing and selects whole rows, and existing folders stay in the tree.
TEST_F(ServiceTreeTest, AllowFoldersSwitchesIndentAndFullRowSelectionAndKeepsFolders) {
    auto tree = makeTree(QStringLiteral("F[x],a"));
    EXPECT_EQ(tree->indentation(), 18);
    EXPECT_EQ(tree->selectionBehavior(), QAbstractItemView::SelectItems);
    tree->setAllowFolders(false);
    EXPECT_EQ(tree->indentation(), 0);
    EXPECT_EQ(tree->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(describe(*tree), QStringLiteral("F[x],a"));
}

// Every setDataChanged call, whether false or true, stamps LastChanged from the clock and adds one
// to ChangeCount, and AddService adds one too. The three counted steps here are
// setDataChanged(false), AddService and setDataChanged(true), giving before + 3.
TEST_F(ServiceTreeTest, EveryDataChangedAssignmentStampsTheClockAndCounts) {
    auto tree = makeTree(QString());
    const quint64 before = tree->ChangeCount();
    context.clock->current = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    tree->setDataChanged(false);
    EXPECT_EQ(tree->LastChanged(), context.clock->current);

    // A menu built now, then a change within the same clock tick: only the count tells.
    const QDateTime builtAt = tree->LastChanged();
    const quint64 builtCount = tree->ChangeCount();
    tree->AddService(std::make_unique<TServiceData>(QStringLiteral("s")));
    // The clock has not moved, so the time alone cannot show that AddService happened.
    EXPECT_EQ(tree->LastChanged(), builtAt);
    EXPECT_GT(tree->ChangeCount(), builtCount);

    context.clock->current = context.clock->current.addSecs(1);
    tree->setDataChanged(true);
    EXPECT_TRUE(tree->DataChanged());
    EXPECT_EQ(tree->LastChanged(), context.clock->current);
    EXPECT_EQ(tree->ChangeCount(), before + 3);
}

// Enter and losing focus both commit the edited text without trimming and mark the tree changed.
// Esc discards the text and leaves the tree unchanged.
TEST_F(ServiceTreeTest, NamesEditedInPlaceAreKeptUntrimmedAndMarkTheTreeChanged) {
    struct Case {
        const char* what;
        std::function<void(QLineEdit*)> finish;
        const char* expected;
    };
    const Case cases[] = {
        {"Enter", [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Return); },
         "  Spaced name "},
        {"leaving the field",
         [](QLineEdit* editor) { editor->parentWidget()->parentWidget()->setFocus(); },
         "  Spaced name "},
        {"Esc", [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Escape); }, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tree = makeTree(QStringLiteral("a"));
        showTree(*tree);
        const QModelIndex index = tree->indexOf(find(*tree, QStringLiteral("a")));
        tree->setCurrentIndex(index);
        tree->edit(index);
        // The in-place editor is created as a child of the viewport.
        auto* editor = tree->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("  Spaced name "));
        c.finish(editor);
        QCoreApplication::processEvents(); // the delegate commits from a queued call
        EXPECT_EQ(tree->rootNode()->child(0)->record->Name, QString::fromLatin1(c.expected));
        // The tree counts as changed exactly when the name differs from the original a.
        EXPECT_EQ(tree->DataChanged(), QString::fromLatin1(c.expected) != QStringLiteral("a"));
    }
}

// A folder and one of its children are both selected: deleting the folder takes the child with it,
// and b goes too, leaving only a.
TEST_F(ServiceTreeTest, DeleteSelectedNodesTakesTheirContentsAlong) {
    auto tree = makeTree(QStringLiteral("F[x,y],a,b"));
    for (const char* name : {"x", "F", "b"})
        tree->selectionModel()->select(tree->indexOf(find(*tree, QString::fromLatin1(name))),
                                       QItemSelectionModel::Select);
    tree->DeleteSelectedNodes();
    EXPECT_EQ(describe(*tree), QStringLiteral("a"));
    EXPECT_TRUE(tree->DataChanged());
}

// NewList empties both the node tree and the model, forgets the data file and clears the changed
// flag set just before.
TEST_F(ServiceTreeTest, NewListEmptiesTheTreeAndForgetsItsFile) {
    auto tree = makeTree(QStringLiteral("F[x],a"));
    tree->setDataFile(QStringLiteral("/tmp/list.vrd"));
    tree->setDataChanged(true);
    tree->NewList();
    EXPECT_EQ(tree->rootNode()->childCount(), 0);
    EXPECT_EQ(tree->serviceModel()->rowCount(), 0);
    EXPECT_TRUE(tree->DataFile().isEmpty());
    EXPECT_FALSE(tree->DataChanged());
}

// Static text is off by default and so draws nothing red. Once on, it paints the service's query
// after the name in the set colour, and the same query is served under StaticTextRole.
TEST_F(ServiceTreeTest, StaticTextIsDrawnAfterTheNameInItsColourWhenSwitchedOn) {
    auto tree = makeTree(QStringLiteral("a"));
    tree->setStaticTextColor(QColor(255, 0, 0));
    showTree(*tree);
    // Counts strongly red pixels in a grab of the viewport; the loose thresholds also accept
    // anti-aliased edges of the text.
    const auto redPixels = [&] {
        const QImage image = tree->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90;
            }
        }
        return count;
    };
    EXPECT_EQ(redPixels(), 0);
    tree->setShowStaticText(true);
    EXPECT_GT(redPixels(), 10);
    EXPECT_EQ(tree->serviceModel()->data(tree->indexOf(find(*tree, QStringLiteral("a"))),
                                         ServiceTreeModel::StaticTextRole),
              QStringLiteral("q/a/$s"));
}

// The menu starts with a "(Select All)" group for the node and then has one entry per child, so
// the root's F, plain and post give four actions. A service's Query and status tip are prefixed
// with "|" when its Method is 1, and its HotKey becomes the shortcut.
TEST_F(ServiceTreeTest, BuildMenuMakesOneEntryPerChildWithSelectAllFirst) {
    auto tree = makeTree(QStringLiteral("F[G[s1],H[]],plain"));
    auto post = std::make_unique<TServiceData>(QStringLiteral("post"));
    post->Query = QStringLiteral("https://example.org/?$s");
    post->Method = 1;
    post->HotKey = HotKeyFlag::Ctrl | 0x74;
    // Added after the text is built, so post is the last top-level child and becomes top[3].
    tree->AddService(std::move(post), tree->rootNode());

    QMenu menu;
    TServiceGroupMenu* chosenGroup = nullptr;
    TServiceMenu* chosenService = nullptr;
    const auto onFolder = [&](TServiceGroupMenu* item) { chosenGroup = item; };
    const auto onService = [&](TServiceMenu* item) { chosenService = item; };
    tree->BuildMenu(menu.menuAction(), tree->rootNode(), onFolder, onService);

    const QList<QAction*> top = menu.actions();
    ASSERT_EQ(top.size(), 4);
    auto* rootGroup = qobject_cast<TServiceGroupMenu*>(top[0]);
    ASSERT_NE(rootGroup, nullptr);
    EXPECT_EQ(rootGroup->text(), QStringLiteral("(Select All)"));
    EXPECT_TRUE(rootGroup->isVisible());
    EXPECT_EQ(rootGroup->GroupName, QStringLiteral("(Root)"));
    EXPECT_EQ(rootGroup->Node(), tree->rootNode());

    auto* postItem = qobject_cast<TServiceMenu*>(top[3]);
    ASSERT_NE(postItem, nullptr);
    EXPECT_EQ(postItem->ServiceName, QStringLiteral("post"));
    EXPECT_EQ(postItem->Query(), QStringLiteral("|https://example.org/?$s"));
    EXPECT_EQ(postItem->statusTip(), QStringLiteral("|https://example.org/?$s"));
    EXPECT_EQ(postItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));
    EXPECT_EQ(qobject_cast<TServiceMenu*>(top[2])->Query(), QStringLiteral("q/plain/$s"));

    // A folder holding only folders: a hidden "(Select All)" and one submenu per folder, an
    // empty folder's entry hidden.
    auto* folderItem = qobject_cast<TServiceMenu*>(top[1]);
    ASSERT_NE(folderItem, nullptr);
    EXPECT_TRUE(folderItem->Query().isEmpty());
    ASSERT_NE(folderItem->menu(), nullptr);
    const QList<QAction*> inF = folderItem->menu()->actions();
    ASSERT_EQ(inF.size(), 3);
    // In the cases shown, "(Select All)" is visible only when the node holds a service directly:
    // hidden in F, visible in G and at the root.
    EXPECT_FALSE(inF[0]->isVisible());
    EXPECT_EQ(qobject_cast<TServiceGroupMenu*>(inF[0])->GroupName, QStringLiteral("F"));
    EXPECT_TRUE(inF[1]->isVisible());
    EXPECT_FALSE(inF[2]->isVisible());
    const QList<QAction*> inG = inF[1]->menu()->actions();
    ASSERT_EQ(inG.size(), 2);
    EXPECT_TRUE(inG[0]->isVisible());

    // Triggering an entry calls the matching callback with that entry; a group entry carries the
    // node whose contents it selects.
    postItem->trigger();
    EXPECT_EQ(chosenService, postItem);
    qobject_cast<TServiceGroupMenu*>(inG[0])->trigger();
    ASSERT_NE(chosenGroup, nullptr);
    EXPECT_EQ(chosenGroup->Node(), find(*tree, QStringLiteral("G")));

    // A rebuild frees the old entries and their submenus.
    const QPointer<QAction> oldEntry = postItem;
    const QPointer<QMenu> oldSubmenu = folderItem->menu();
    // Rebuilding into the same menu deletes the old entries and their submenus, which the
    // QPointers detect by becoming null.
    tree->BuildMenu(menu.menuAction(), tree->rootNode(), onFolder, onService);
    EXPECT_TRUE(oldEntry.isNull());
    EXPECT_TRUE(oldSubmenu.isNull());
    EXPECT_EQ(menu.actions().size(), 4);
}

// BuildMenu on a node without children removes the menu's stale actions and hides the menu's own
// action.
TEST_F(ServiceTreeTest, BuildMenuHidesTheItemOfANodeWithoutChildren) {
    auto tree = makeTree(QString());
    QMenu menu;
    menu.addAction(QStringLiteral("stale"));
    tree->BuildMenu(menu.menuAction(), tree->rootNode(), {}, {});
    EXPECT_FALSE(menu.menuAction()->isVisible());
    EXPECT_TRUE(menu.actions().isEmpty());
}

} // namespace
