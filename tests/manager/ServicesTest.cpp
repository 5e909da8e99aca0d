/*
 * Tests the services manager window: its menu and popup contents, which actions are enabled for
 * the current focus, selection and unsaved state, and deleting. It also covers adding folders and
 * services, key and double-click handling, and closing. Tests that send real keys or mouse events
 * first call showActive, so that the shown, active window receives them. editDialogOpensDuring
 * watches for an Edit Service dialog while a body runs, cancels it, and reports whether it
 * appeared. Prompts go through the fixture's fake dialogs, whose queued answers must be set before
 * the command runs.
 */
#include "manager/EditService.h"
#include "manager/ServicesFixture.h"
#include "support/WhenDialogOpens.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;
using TreeText::build;
using TreeText::describe;

namespace {

class ServicesTest : public ServicesFixture {
protected:
    // Shows the window and makes it the active one, so its keys reach it.
    void showActive() {
        run(window->actShowServices);
        // Waiting for activation makes the test stop early if the window never becomes active,
        // instead of sending keys that would be lost.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // A double click as the platform delivers it: a click, then the second press as a double
    // click, then its release.
    void doubleClick(const QPoint& at) {
        // Mouse events go to the viewport because that is the widget an item view receives them
        // on.
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree().viewport(), Qt::LeftButton, {}, at);
    }
    // Runs body and reports whether an Edit Service dialog opened meanwhile (it is cancelled).
    bool editDialogOpensDuring(const std::function<void()>& body) {
        bool opened = false;
        // Held in a QPointer, so it reads null if the timer is already gone; it is deleted below
        // only while it still exists.
        QPointer<QTimer> watch = whenDialogOpens<TfrmEditService>([&opened](TfrmEditService* d) {
            opened = true;
            d->reject();
        });
        body();
        // The pause lets a dialog opened by queued events appear and be caught before the watch is
        // removed.
        QTest::qWait(150);
        if (watch)
            delete watch.data();
        return opened;
    }
};

// Each menu title is recorded with a trailing colon, then its entries, with separators as "-".
// New's text shows Ctrl+N, although the key itself adds a service, as a later test checks.
TEST_F(ServicesTest, MenusCarryTheCommandsInOrder) {
    QStringList texts;
    for (QAction* menu : window->menuBar()->actions()) {
        texts << menu->text() + u":"_s;
        for (QAction* entry : menu->menu()->actions())
            texts << (entry->isSeparator() ? u"-"_s : entry->text());
    }
    EXPECT_EQ(texts,
              (QStringList{u"&File:"_s, u"&New\tCtrl+N"_s, u"&Open.."_s, u"&Save"_s,
                           u"Save &As..."_s, u"-"_s, u"Import..."_s, u"Export..."_s, u"-"_s,
                           u"S&how Services Manager"_s, u"&Services:"_s, u"&Add Folder"_s,
                           u"A&dd Service"_s, u"-"_s, u"D&elete"_s, u"-"_s, u"&Properties..."_s}));
    EXPECT_EQ(window->menuBar()->objectName(), u"ActionMainMenuBar"_s);
    EXPECT_EQ(window->windowTitle(), u"Manage Services"_s);
}

TEST_F(ServicesTest, EnablingFollowsTheFocusTheSelectionAndChanges) {
    build(tree(), u"F[a],b"_s);
    tree().setDataChanged(false);
    tree().clearSelection();
    tree().setCurrentIndex(QModelIndex());
    // Each block runs this action after changing focus or state, then reads the resulting enabled
    // states.
    run(window->actSelectRoot);
    EXPECT_FALSE(window->actServicesProperties->isEnabled());
    EXPECT_FALSE(window->actFileSave->isEnabled());
    EXPECT_FALSE(window->actServicesDelete->isEnabled());
    EXPECT_FALSE(window->actSelectRoot->isEnabled());

    // Focusing folder F while changes are unsaved enables Delete and Save but not Properties,
    // which becomes enabled once service a has the focus.
    focus(u"F"_s);
    tree().setDataChanged(true);
    run(window->actSelectRoot);
    EXPECT_FALSE(window->actServicesProperties->isEnabled());
    EXPECT_TRUE(window->actServicesDelete->isEnabled());
    EXPECT_TRUE(window->actFileSave->isEnabled());

    focus(u"a"_s);
    run(window->actSelectRoot);
    EXPECT_TRUE(window->actServicesProperties->isEnabled());
    EXPECT_FALSE(window->actSelectRoot->isEnabled());
}

TEST_F(ServicesTest, DeleteWithNothingSelectedAsksNothing) {
    build(tree(), u"F[a],b"_s);
    tree().clearSelection();
    run(window->actServicesDelete);
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(describe(tree()), u"F[a],b"_s);
}

TEST_F(ServicesTest, DeleteOfAFolderTakesItsContentsAfterOneQuestion) {
    struct Case {
        bool ok;
        const char* after;
    };
    // Each loop round rebuilds the tree and clears the dialog log, so texts() holds only this
    // round's single question; OK removes F with a and G[c], leaving b.
    for (const Case& c : {Case{true, "b"}, Case{false, "F[a,G[c]],b"}}) {
        SCOPED_TRACE(c.after);
        tree().NewList();
        build(tree(), u"F[a,G[c]],b"_s);
        focus(u"F"_s);
        dialogs().clear();
        dialogs().okCancelAnswers.enqueue(c.ok);
        run(window->actServicesDelete);
        EXPECT_EQ(dialogs().texts(),
                  QStringList{u"Are you sure?  (If you are deleting a folder, all of its contents "
                              u"will be deleted as well)"_s});
        EXPECT_EQ(describe(tree()), QLatin1String(c.after));
    }
}

TEST_F(ServicesTest, TheDeleteKeyDeletes) {
    build(tree(), u"a,b"_s);
    focus(u"a"_s);
    dialogs().okCancelAnswers.enqueue(true);
    QTest::keyClick(&tree(), Qt::Key_Delete);
    EXPECT_EQ(describe(tree()), u"b"_s);
}

TEST_F(ServicesTest, AddFolderTrimsTheNameAndPlacesItInTheTargetFolder) {
    struct Case {
        std::optional<QString> typed;
        const char* focused; // "" for none
        const char* after;
    };
    // Names are trimmed of spaces and tabs. With no focus the folder goes last at the top level,
    // and focusing a service in F or F itself puts it inside F. A name of only whitespace and a
    // control character adds nothing, and neither does a cancelled input.
    const Case cases[] = {
        {u"  News \t"_s, "", "F[a],b,News[]"}, {u"News"_s, "a", "F[a,News[]],b"},
        {u"News"_s, "F", "F[a,News[]],b"},     {u" \t\x01 "_s, "a", "F[a],b"},
        {std::nullopt, "a", "F[a],b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        tree().NewList();
        build(tree(), u"F[a],b"_s);
        tree().setDataChanged(false);
        tree().setCurrentIndex(QModelIndex());
        if (*c.focused)
            focus(QLatin1String(c.focused));
        dialogs().clear();
        dialogs().inputAnswers.enqueue(c.typed);
        run(window->actServicesAddFolder);
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown[0].kind, u"input"_s);
        EXPECT_EQ(dialogs().shown[0].text, u"Add Folder"_s);
        EXPECT_EQ(describe(tree()), QLatin1String(c.after));
        // The tree is marked changed exactly when a folder was added.
        EXPECT_EQ(tree().DataChanged(), describe(tree()) != u"F[a],b"_s);
    }
}

// The key is sent to the window itself, so it would reach the File menu's New if that held the
// shortcut.
TEST_F(ServicesTest, CtrlNAddsAServiceRatherThanANewDatabase) {
    build(tree(), u"a"_s);
    showActive();
    EXPECT_TRUE(editDialogOpensDuring(
        [this] { QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier); }));
    // New would have asked about the unsaved database or emptied it.
    EXPECT_EQ(describe(tree()), u"a"_s);
    EXPECT_TRUE(dialogs().shown.isEmpty());
}

TEST_F(ServicesTest, TheInsertKeyAddsAService) {
    showActive();
    tree().setFocus();
    EXPECT_TRUE(editDialogOpensDuring([this] { QTest::keyClick(&tree(), Qt::Key_Insert); }));
}

TEST_F(ServicesTest, DoubleClickOnAFolderOnlyTogglesIt) {
    build(tree(), u"F[a],b"_s);
    showActive();
    // Forcing layout gives the items real rectangles; the ASSERT stops the test if F has none to
    // click.
    tree().doItemsLayout();
    const QModelIndex folder = tree().indexOf(TreeText::find(tree(), u"F"_s));
    ASSERT_FALSE(tree().visualRect(folder).isEmpty());
    const QPoint at = tree().visualRect(folder).center();
    // A double click on folder F expands it without opening the editor, while the same gesture on
    // service b opens it.
    bool opened = editDialogOpensDuring([&] { doubleClick(at); });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(tree().isExpanded(folder));

    const QModelIndex service = tree().indexOf(TreeText::find(tree(), u"b"_s));
    const QPoint serviceAt = tree().visualRect(service).center();
    opened = editDialogOpensDuring([&] { doubleClick(serviceAt); });
    EXPECT_TRUE(opened);
}

TEST_F(ServicesTest, ClosingHidesAndUnchecksTheShowCommand) {
    run(window->actShowServices);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->actShowServices->isChecked());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->actShowServices->isChecked());
    // Closing only hides the window: the context still refers to it as the services manager.
    EXPECT_EQ(context.ctx().servicesManager(), window.get());
}

TEST_F(ServicesTest, ThePopupMenuHoldsTheTreeCommands) {
    QStringList texts;
    for (QAction* entry : window->pmServices->actions())
        texts << (entry->isSeparator() ? u"-"_s : entry->text());
    // The popup holds tree commands only, unlike the menu bar, and includes Add Services and
    // Select Root, which the menus lack.
    EXPECT_EQ(texts, (QStringList{u"Add Folder"_s, u"Add Service"_s, u"Add Services"_s, u"Delete"_s,
                                  u"-"_s, u"Select Root"_s, u"-"_s, u"Properties..."_s}));
}

} // namespace
