/*
 * Tests the search basket tool window against a running main window: drops, clicks and keys, its
 * context menu, its show and stay-on-top commands, and its auto-hide timer. Small helpers build
 * QMimeData offers as composable functions. The fixture sends those offers to the editor's
 * viewport as synchronous drag-enter, drag-move and drop events. Each test reads the outcome from
 * the main window's term list, the fake dialog and browser recorders in t, the settings store and
 * the basket's named child widgets. Widgets are looked up by object name, so renaming a child in
 * the basket breaks these lookups.
 */
#include "floating/Basket.h"
#include "app/Actions.h"
#include "app/TermListModel.h"
#include "catalogue/ServiceTree.h"
#include "floating/BasketDrop.h"
#include "floating/FloatingWindow.h"
#include "support/MainWindowFixture.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds what a drag from another program offers.
using MimeBuilder = std::function<void(QMimeData&)>;

// The text is captured by value, so the builder can run after the caller's string is gone; setText
// stores it under text/plain.
MimeBuilder plainText(const QString& text) {
    return [text](QMimeData& data) { data.setText(text); };
}

// All addresses go into a single text/uri-list entry, in the order given, each parsed by QUrl as
// written.
MimeBuilder urls(const QStringList& addresses) {
    return [addresses](QMimeData& data) {
        QList<QUrl> list;
        for (const QString& address : addresses)
            list.append(QUrl(address));
        data.setUrls(list);
    };
}

// Stores bytes under an exact format string, which lets a case give a charset parameter or a
// non-text type that setText and setUrls cannot express.
MimeBuilder raw(const QString& format, const QByteArray& bytes) {
    return [format, bytes](QMimeData& data) { data.setData(format, bytes); };
}

// Runs first and then second on the same QMimeData, so one offer can carry both text and
// addresses; each writes its own format, so neither replaces the other.
MimeBuilder both(MimeBuilder first, MimeBuilder second) {
    return [first, second](QMimeData& data) {
        first(data);
        second(data);
    };
}

// Derived members are destroyed before the base, so the basket goes away before the main window
// fixture tears down.
class BasketTest : public MainWindowFixture {
protected:
    // start() must come first because the basket takes ctx() when it is built and, as the first
    // test shows, registers itself there.
    BasketTest() {
        start();
        basket = std::make_unique<TfrmBasket>(ctx());
    }

    // ensureControls runs before every lookup; findChild returns null when no child carries the
    // object name.
    QPlainTextEdit* target() {
        basket->ensureControls();
        return basket->findChild<QPlainTextEdit*>(u"rtfTarget"_s);
    }
    // Drag, drop and mouse events go to the viewport because a QPlainTextEdit, being a scroll
    // area, receives them there rather than on itself.
    QWidget* dropSite() { return target()->viewport(); }
    QStringList terms() { return main().terms().terms(); }
    QMenu* menu() { return basket->findChild<QMenu*>(u"pmBasket"_s); }
    QTimer* timeInactive() { return basket->findChild<QTimer*>(u"timeInactive"_s); }

    // A drag coming onto the basket, as the window system delivers it: whether it may drop.
    bool dragEnter(const QMimeData& data) {
        // Both copy and move are offered, as a typical drag source does, leaving the basket to
        // choose the action.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // sendEvent delivers synchronously, so acceptance can be read straight away; a refused
        // enter stops here because a real drag would send no move or drop after it.
        QCoreApplication::sendEvent(dropSite(), &enter);
        if (!enter.isAccepted())
            return false;
        // The move is checked as well, since a target can accept entry and still refuse at the
        // move position; true needs both accepted.
        QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(dropSite(), &move);
        return move.isAccepted();
    }

    // The drop itself, whether or not the drag was let in: what the basket did with it.
    struct DropResult {
        // These defaults are what the result holds before the event has been read.
        bool accepted = false;
        Qt::DropAction action = Qt::IgnoreAction;
    };
    // Sends a drop even if a real drag would never reach this point, so tests can see a refusal
    // made at drop time.
    DropResult dropOnly(const QMimeData& data) {
        QDropEvent drop(QPointF(6, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(dropSite(), &drop);
        // A refusal is told once the drop is over.
        QCoreApplication::processEvents();
        // Both values are read after processEvents, so anything the basket queued during the drop
        // has already run.
        return {drop.isAccepted(), drop.dropAction()};
    }

    // A whole drag and drop of the text.
    bool drop(const MimeBuilder& build) {
        // The data must outlive both events, because they hold only a pointer to it.
        QMimeData data;
        build(data);
        // && short-circuits, so a refused entry never sends the drop.
        return dragEnter(data) && dropOnly(data).accepted;
    }
    bool dropText(const QString& text) { return drop(plainText(text)); }

    // A press and release at the same point, which the widget sees as a click just inside the
    // viewport's corner.
    void press(Qt::MouseButton button) {
        QTest::mousePress(dropSite(), button, {}, QPoint(5, 5));
        QTest::mouseRelease(dropSite(), button, {}, QPoint(5, 5));
    }

    // Ownership of the record passes to the quick service tree; $s in the query is where a term
    // goes, as the lookup test's expected address shows.
    void addService(const QString& query) {
        auto record = std::make_unique<TServiceData>(u"Service"_s);
        record->Query = query;
        main().stQuick->AddService(std::move(record));
    }
    // The first browser control the fake factory created; tests call it only after a service has
    // been added.
    FakeBrowserControl* pane() { return t.browsers->created.first(); }

    // A unique_ptr lets a test destroy the basket partway through, as the registration test does.
    std::unique_ptr<TfrmBasket> basket;
};

TEST_F(BasketTest, RegistersItselfWithTheProgramWhileItExists) {
    EXPECT_EQ(ctx().searchBasket(), basket.get());
    basket.reset();
    EXPECT_EQ(ctx().searchBasket(), nullptr);
}

TEST_F(BasketTest, IsASmallToolWindowThatTellsWhatToDoWithIt) {
    EXPECT_EQ(basket->windowTitle(), u"Search Basket"_s);
    EXPECT_TRUE(basket->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(basket->isVisible());
    // The basket is meant to be a small target, so both sides stay at or under 70 pixels.
    EXPECT_LE(basket->width(), 70);
    EXPECT_LE(basket->height(), 70);
    EXPECT_EQ(target()->toolTip(), u"Drag and Drop text here to add them to the term list.  "
                                   u"Click here to open Vorlix."_s);
}

TEST_F(BasketTest, ADropOnAHiddenMainWindowShowsItAndAddsTheTermAndEmptiesTheBasket) {
    ASSERT_FALSE(main().isVisible());
    // The spaces and the trailing newline are trimmed, so "  apple pie \n" becomes the term "apple
    // pie".
    EXPECT_TRUE(dropText(u"  apple pie \n"_s));
    EXPECT_TRUE(main().isVisible());
    // The main window's show command is checked along with the window itself.
    EXPECT_TRUE(action("actShowMain")->isChecked());
    EXPECT_EQ(terms(), QStringList{u"apple pie"_s});
    EXPECT_TRUE(target()->toPlainText().isEmpty());
    // An accepted drop raises no dialog.
    EXPECT_TRUE(t.dialogs->shown.isEmpty());

    // The next drop finds the main window shown and leaves it so.
    EXPECT_TRUE(dropText(u"pear"_s));
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(terms(), (QStringList{u"apple pie"_s, u"pear"_s}));
}

TEST_F(BasketTest, WhatADropOffersBecomesExactlyOneTerm) {
    struct Case {
        const char* what;
        MimeBuilder offer;
        QString term;
    };
    const Case cases[] = {
        {"several lines stay one term", plainText(u"line one\nline two"_s),
         u"line one\nline two"_s},
        {"UTF-8 text", raw(u"text/plain;charset=utf-8"_s, "caf\xc3\xa9 cr\xc3\xa8me"),
         u"café crème"_s},
        {"an address list", urls({u"http://127.0.0.1:9/a"_s, u"https://127.0.0.1:9/b?q=1"_s}),
         u"http://127.0.0.1:9/a\nhttps://127.0.0.1:9/b?q=1"_s},
        {"addresses win over their text",
         both(plainText(u"link title"_s), urls({u"http://127.0.0.1:9/k%C3%A4se"_s})),
         u"http://127.0.0.1:9/käse"_s},
    };
    // Clearing before each case stops a term from an earlier case from counting as a duplicate.
    for (const Case& c : cases) {
        main().terms().clear();
        EXPECT_TRUE(drop(c.offer)) << c.what;
        // Lines are not split into terms; an address list becomes one term with its addresses
        // joined by newlines, and addresses take the place of the text that comes with them.
        EXPECT_EQ(terms(), QStringList{c.term}) << c.what;
        EXPECT_TRUE(target()->toPlainText().isEmpty()) << c.what;
    }
}

TEST_F(BasketTest, TheFirstDropIntoAnEmptyListIsLookedUpAtOnceALaterOneIsOnlyAdded) {
    addService(u"http://127.0.0.1:9/find?q=$s"_s);
    // Forgets whatever was recorded before the drops, so only their navigations count.
    pane()->navigations.clear();

    EXPECT_TRUE(dropText(u"first"_s));
    ASSERT_EQ(pane()->navigations.size(), 1);
    // The term replaces $s in the service query.
    EXPECT_EQ(pane()->navigations[0].url, u"http://127.0.0.1:9/find?q=first"_s);

    EXPECT_TRUE(dropText(u"second"_s));
    EXPECT_EQ(terms(), (QStringList{u"first"_s, u"second"_s}));
    // The second drop lands in a list that is no longer empty, so the count stays at one.
    EXPECT_EQ(pane()->navigations.size(), 1);
}

TEST_F(BasketTest, DroppingTheSameTextTwiceLeavesOneEntry) {
    EXPECT_TRUE(dropText(u"Kiwi"_s));
    EXPECT_TRUE(dropText(u"Kiwi"_s));
    EXPECT_TRUE(dropText(u" kiwi "_s));
    // Duplicates are found after trimming and without regard to case; the first spelling is the
    // one kept.
    EXPECT_EQ(terms(), QStringList{u"Kiwi"_s});
}

TEST_F(BasketTest, ABlankDropAddsNothingButStillShowsTheMainWindow) {
    // Whitespace-only text trims to nothing, yet the drop is still accepted.
    EXPECT_TRUE(dropText(u" \t\n "_s));
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(terms().isEmpty());
    EXPECT_TRUE(target()->toPlainText().isEmpty());
}

TEST_F(BasketTest, ADropIsCopiedNeverTakenAwayFromItsSource) {
    QMimeData data;
    data.setText(u"keep me"_s);
    // Shift asks to move what is dragged: its source would delete it after the drop.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    // Qt works out the proposed action from the modifiers, and Shift with move on offer proposes a
    // move.
    QDragEnterEvent enter(QPoint(5, 5), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
    QCoreApplication::sendEvent(dropSite(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The basket replaces the proposed move with copy on entry, and does the same again on the
    // drop.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(6, 6), offered, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(dropSite(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(terms(), QStringList{u"keep me"_s});
}

TEST_F(BasketTest, FilesBinaryDataAndOverlongTextAreRefused) {
    // Exactly MaxTextBytes of ASCII; the address list goes over the limit by the length of its
    // prefix.
    const QByteArray limit(BasketDrop::MaxTextBytes, 'x');
    const QString hugeUriList = u"http://127.0.0.1:9/"_s + QString(BasketDrop::MaxTextBytes, u'u');
    struct Case {
        const char* what;
        MimeBuilder offer;
        bool mayEnter;
        QString message; // what the user is told after the drop; "" for nothing
    };
    const QString tooLong = u"The dropped text is too long for a search term (more than 64 KiB)."_s;
    const QString notText = u"The dropped data is not text."_s;
    // Files, images and raw binary are turned away at entry with no message, while text holding
    // NUL or going over the limit is let in and refused at the drop with a message.
    const Case cases[] = {
        {"binary only",
         raw(u"application/octet-stream"_s, QByteArray("\x00\x01\xff", 3)),
         false,
         {}},
        {"an image", raw(u"image/png"_s, "\x89PNG\r\n"), false, {}},
        {"a file list", urls({u"file:///tmp/a.txt"_s, u"file:///tmp/b.txt"_s}), false, {}},
        {"a file among addresses",
         urls({u"http://127.0.0.1:9/"_s, u"file:///tmp/a.txt"_s}),
         false,
         {}},
        {"a file list with its paths as text",
         both(plainText(u"/tmp/a.txt"_s), urls({u"file:///tmp/a.txt"_s})),
         false,
         {}},
        {"text holding NUL", raw(u"text/plain"_s, QByteArray("ab\0cd", 5)), true, notText},
        {"ten megabytes of text", plainText(QString(10 * 1024 * 1024, u'w')), true, tooLong},
        {"one byte over the limit", raw(u"text/plain"_s, limit + 'y'), true, tooLong},
        {"an address list over the limit", urls({hugeUriList}), true, tooLong},
    };
    for (const Case& c : cases) {
        // Recorded dialogs are cleared each round so every case sees only its own message.
        t.dialogs->clear();
        QMimeData data;
        c.offer(data);
        // A drag turned away never gets to drop: the window system tells no target about it.
        const bool entered = dragEnter(data);
        EXPECT_EQ(entered, c.mayEnter) << c.what;
        if (entered) {
            EXPECT_FALSE(dropOnly(data).accepted) << c.what;
        }
        EXPECT_TRUE(terms().isEmpty()) << c.what;
        // A refused drop leaves the main window hidden, unlike a blank one.
        EXPECT_FALSE(main().isVisible()) << c.what;
        EXPECT_TRUE(target()->toPlainText().isEmpty()) << c.what;
        EXPECT_EQ(t.dialogs->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.what;
    }
    // Right at the limit is still one term.
    EXPECT_TRUE(drop(raw(u"text/plain"_s, limit)));
    EXPECT_EQ(terms(), QStringList{QString::fromLatin1(limit)});
}

TEST_F(BasketTest, TypingAndPastingChangeNothing) {
    basket->show();
    // Seeds the clipboard so that each paste key below has something it could insert.
    QGuiApplication::clipboard()->setText(u"from the clipboard"_s);
    target()->setFocus();
    QTest::keyClicks(target(), u"typed"_s);
    QTest::keyClick(target(), Qt::Key_Return);
    QTest::keyClick(target(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(target(), Qt::Key_Insert, Qt::ShiftModifier);
    // A middle click is the selection paste on some platforms, so it is covered too.
    press(Qt::MiddleButton);
    EXPECT_TRUE(target()->toPlainText().isEmpty());
    EXPECT_TRUE(terms().isEmpty());
    EXPECT_FALSE(main().isVisible());
}

TEST_F(BasketTest, ALeftClickOpensTheMainWindowAndKeepsItOpen) {
    basket->show();
    press(Qt::LeftButton);
    // The first click shows the main window.
    EXPECT_TRUE(main().isVisible());
    // Clicking again brings it forward; it does not toggle it away.
    press(Qt::LeftButton);
    EXPECT_TRUE(main().isVisible());
    EXPECT_TRUE(action("actShowMain")->isChecked());
}

TEST_F(BasketTest, ARightClickOpensTheMenuAndNotTheMainWindow) {
    basket->show();
    press(Qt::RightButton);
    EXPECT_FALSE(main().isVisible());
    // The menu is shown by the right click and is hidden at the end so it does not stay open after
    // the test.
    EXPECT_TRUE(menu()->isVisible());
    menu()->hide();
}

TEST_F(BasketTest, TheMenuOffersStayOnTopOptionsAndKeepVisibleInOrder) {
    const auto names = [this] {
        QStringList result;
        for (const QAction* entry : menu()->actions())
            result.append(entry->isSeparator() ? u"-"_s : entry->objectName());
        return result;
    };
    EXPECT_EQ(names(), (QStringList{u"SetSearchBasketStayOnTop1"_s, u"SearchBarOptions1"_s, u"-"_s,
                                    u"ShowSearchBasket1"_s}));
    EXPECT_EQ(menu()->defaultAction()->objectName(), u"ShowSearchBasket1"_s);
    EXPECT_EQ(menu()->defaultAction()->text(), u"Keep Visible"_s);

    // The Options entry runs the main window's command.
    QAction* options = menu()->actions().at(1);
    EXPECT_EQ(options->text(), u"Show Options"_s);
    options->trigger();
    ASSERT_NE(ctx().optionsDialog(), nullptr);
    EXPECT_TRUE(ctx().optionsDialog()->isVisible());
    EXPECT_TRUE(action("actShowOptions")->isChecked());
    // A second trigger hides the options dialog again.
    options->trigger();
    EXPECT_FALSE(ctx().optionsDialog()->isVisible());
}

TEST_F(BasketTest, TheShowCommandIsCheckedExactlyWhileTheBasketIsShown) {
    QAction* show = basket->actBasketShow;
    EXPECT_EQ(show->text(), u"Show Search Bas&ket"_s);
    EXPECT_EQ(show->statusTip(), u"Toggle if the Search Basket should be shown"_s);
    // runBasketShow shows the basket and ticks the command.
    basket->runBasketShow();
    EXPECT_TRUE(basket->isVisible());
    EXPECT_TRUE(show->isChecked());
    EXPECT_TRUE(basket->basketShown());

    // "Keep Visible" hides it.
    menu()->defaultAction()->trigger();
    EXPECT_FALSE(basket->isVisible());
    EXPECT_FALSE(show->isChecked());

    // So does the window manager's close.
    basket->runBasketShow();
    // Closing through the window manager also clears the tick.
    basket->close();
    EXPECT_FALSE(show->isChecked());
}

TEST_F(BasketTest, StayOnTopFollowsTheCommandAndTheStoredSetting) {
    QAction* onTop = basket->actBasketToggleStayOnTop;
    SettingsStore& settings = ctx().settings();
    basket->show();
    ASSERT_FALSE(FloatingWindow::staysOnTop(*basket));

    onTop->trigger();
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_TRUE(FloatingWindow::staysOnTop(*basket));
    EXPECT_TRUE(basket->isVisible());
    // The store keeps "-1" for on and "0" for off.
    EXPECT_EQ(settings.value(Setting::BasketStayOnTop), u"-1"_s);

    onTop->trigger();
    EXPECT_FALSE(FloatingWindow::staysOnTop(*basket));
    EXPECT_EQ(settings.value(Setting::BasketStayOnTop), u"0"_s);

    settings.WriteSetting(Setting::BasketStayOnTop, u"-1"_s);
    settings.WriteSetting(Setting::BasketTransparencySwitch, u"-1"_s);
    settings.WriteSetting(Setting::BasketTransparency, u"51"_s);
    // ApplyWindowSettings reads the stored values back: with the switch on, 51 gives an opacity of
    // 51/255, about 0.2.
    basket->ApplyWindowSettings();
    EXPECT_TRUE(onTop->isChecked());
    EXPECT_TRUE(FloatingWindow::staysOnTop(*basket));
    EXPECT_DOUBLE_EQ(basket->windowOpacity(), 51 / 255.0);

    settings.WriteSetting(Setting::BasketTransparencySwitch, u"0"_s);
    basket->ApplyWindowSettings();
    // With the switch off, the stored amount is ignored and the window is fully opaque.
    EXPECT_DOUBLE_EQ(basket->windowOpacity(), 1.0);
}

TEST_F(BasketTest, LosingTheActivationArmsTheAutoHideAsTheSettingsSay) {
    struct Case {
        QString on;
        QString seconds;
        bool armed;
        int interval;
    };
    // The stored seconds are multiplied by 1000 for the interval, so 5 becomes 5000 ms; a switch
    // of "0" or a delay of 0 leaves the timer off.
    const Case cases[] = {
        {u"-1"_s, u"5"_s, true, 5000},
        {u"0"_s, u"5"_s, false, 0},
        {u"-1"_s, u"0"_s, false, 0},
        // Not a number: the default delay.
        {u"-1"_s, u"soon"_s, true, 150000},
    };
    basket->show();
    for (const Case& c : cases) {
        const QString what = c.on + u' ' + c.seconds;
        ctx().settings().WriteSetting(Setting::BasketAutoHideSwitch, c.on);
        ctx().settings().WriteSetting(Setting::BasketAutoHide, c.seconds);
        // Stopped first so that each case reads only the state this deactivation produced.
        timeInactive()->stop();
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(basket.get(), &deactivate);
        EXPECT_EQ(timeInactive()->isActive(), c.armed) << qPrintable(what);
        if (c.armed) {
            EXPECT_EQ(timeInactive()->interval(), c.interval) << qPrintable(what);
        }
    }

    // Activation stops it again.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(basket.get(), &activate);
    EXPECT_FALSE(timeInactive()->isActive());

    // The whole program losing the activation arms it too; when it runs out, the basket hides.
    basket->FormDeactivate();
    ASSERT_TRUE(timeInactive()->isActive());
    // Restarting with a zero interval makes the timeout fire on the next pass of the event loop,
    // which qWaitFor keeps running.
    timeInactive()->start(0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !basket->isVisible(); }));
    EXPECT_FALSE(basket->actBasketShow->isChecked());
    EXPECT_FALSE(timeInactive()->isActive());
    // Auto-hide hides only the basket: its show command is unticked, the timer is stopped, and the
    // main window stays hidden.
    EXPECT_FALSE(main().isVisible());
}

TEST_F(BasketTest, AHiddenBasketDoesNotArmTheAutoHide) {
    ctx().settings().WriteSetting(Setting::BasketAutoHideSwitch, u"-1"_s);
    basket->show();
    basket->hide();
    basket->FormDeactivate();
    // Only a visible basket arms the timer.
    EXPECT_FALSE(timeInactive()->isActive());
}

} // namespace
