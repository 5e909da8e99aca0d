/*
 * Tests the command-line helpers: how a parameter is classed as document, switch or term, how
 * extensions, switches and --help or --version are found, and how the toolkit's own options are
 * removed. The toolkit table is checked twice: against its expected rows, and against what a
 * separate probe program leaves under the offscreen platform and under X11 on an Xvfb server
 * started once for the suite.
 */
#include "app/CommandLine.h"

#include "support/QtPrinters.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list)
        result.append(QString::fromUtf8(word));
    return result;
}

struct ClassCase {
    const char* parameter;
    ParameterClass expected;
};

class ClassifyParameter : public ::testing::TestWithParam<ClassCase> {};

// Streaming the parameter names the failing row, since the rows carry no names.
TEST_P(ClassifyParameter, FallsIntoItsClass) {
    const ClassCase& c = GetParam();
    EXPECT_EQ(classifyParameter(QString::fromUtf8(c.parameter)), c.expected) << c.parameter;
}

// Read together, the rows expect: a dot in the last component, after the last slash, backslash or
// colon, makes a Document even with a leading dash; otherwise a leading dash or slash makes a
// Switch, and anything else, the empty text included, is a Term.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassifyParameter,
    ::testing::Values(
        ClassCase{"notes.vrt", ParameterClass::Document},
        ClassCase{"3.14", ParameterClass::Document}, // extension ".14"
        ClassCase{"etc.", ParameterClass::Document}, // the dot alone
        ClassCase{"U.S.", ParameterClass::Document},
        ClassCase{"C:\\lists\\A.VRT", ParameterClass::Document},
        ClassCase{"/home/ann/lists/terms.vrt", ParameterClass::Document},
        ClassCase{"-bar", ParameterClass::Switch}, ClassCase{"/BAR", ParameterClass::Switch},
        ClassCase{"--help", ParameterClass::Switch},
        ClassCase{"-v1.2", ParameterClass::Document}, // a document before a switch
        ClassCase{"hello world", ParameterClass::Term}, ClassCase{"café", ParameterClass::Term},
        ClassCase{"a.b\\c", ParameterClass::Term}, // the dot is in an earlier component
        ClassCase{"x.y:z", ParameterClass::Term},
        ClassCase{"dir.d/readme", ParameterClass::Term}, // slash separates too
        ClassCase{"", ParameterClass::Term}));

// "archive.tar.gz" gives ".gz", and "/a.b/c" gives nothing because its dot lies in a folder name.
TEST(FileExtension, IsTakenFromTheLastComponent) {
    EXPECT_EQ(fileExtension(QStringLiteral("/a.b/c.vrq")), QStringLiteral(".vrq"));
    EXPECT_EQ(fileExtension(QStringLiteral("archive.tar.gz")), QStringLiteral(".gz"));
    EXPECT_EQ(fileExtension(QStringLiteral("/a.b/c")), QString());
}

TEST(Switches, AreFoundWithEitherPrefixInAnyCase) {
    const QStringList parameters{QStringLiteral("apple"), QStringLiteral("/MAIN"),
                                 QStringLiteral("-Tray")};
    EXPECT_TRUE(hasSwitch(parameters, QStringLiteral("main")));
    EXPECT_TRUE(hasSwitch(parameters, QStringLiteral("tray")));
    EXPECT_FALSE(hasSwitch(parameters, QStringLiteral("bar")));
    // A term that merely contains a switch's name is not that switch.
    EXPECT_FALSE(hasSwitch({QStringLiteral("main")}, QStringLiteral("main")));
}

// The request is found anywhere in the list, after "apple" too.
TEST(InfoRequest, OnlyTheExactLongSwitchesPrintAndExit) {
    EXPECT_EQ(infoRequest({QStringLiteral("apple"), QStringLiteral("--help")}), InfoRequest::Help);
    EXPECT_EQ(infoRequest({QStringLiteral("--version")}), InfoRequest::Version);
    EXPECT_EQ(infoRequest({QStringLiteral("-help"), QStringLiteral("/version")}),
              InfoRequest::None);
}

} // namespace

namespace {

// Stands for the display the X11 rows run on, which only the test knows.
const QString DisplayMark = QStringLiteral("@display@");

// One row: what labels it, line is the list given and kept what must remain of it, both possibly
// holding DisplayMark.
struct ToolkitCase {
    const char* what;
    QStringList line;
    QStringList kept;
    bool x11 = false; // options Qt takes only on X11
};

// googletest finds this overload by argument lookup and prints only the row's label in failure
// messages.
void PrintTo(const ToolkitCase& c, std::ostream* os) {
    *os << c.what;
}

QStringList withDisplay(QStringList list, const QString& display) {
    list.replaceInStrings(DisplayMark, display);
    return list;
}

// What Qt's application class leaves of the line on the given platform.
QStringList qtLeaves(const QStringList& line, const QString& platform, const QString& display) {
    // The probe gets a copy of this process's environment with the platform forced and the Wayland
    // session variables removed, so those from a desktop session around the run are not passed on;
    // DISPLAY is set only when a display is given.
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    probe.setProcessEnvironment(env);
    probe.start(QString::fromUtf8(QT_ARGUMENTS_PROBE), line);
    // ADD_FAILURE marks the test failed even where the empty result would match an empty kept
    // list.
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0) {
        ADD_FAILURE() << "the probe failed: " << probe.readAllStandardError().toStdString();
        return {};
    }
    QStringList left;
    // Output is read as words each closed by a NUL: "a\0b\0" splits into a, b and an empty tail,
    // which the i + 1 bound leaves out.
    const QList<QByteArray> parts = probe.readAllStandardOutput().split('\0');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        left.append(QString::fromLocal8Bit(parts.at(i)));
    return left;
}

// The Xvfb process and its display are static, so one server serves the whole table and is stopped
// once at its end.
class ToolkitOptions : public ::testing::TestWithParam<ToolkitCase> {
protected:
    // A display for Qt's X11 platform, shared by the table's rows; empty without Xvfb.
    static QString virtualDisplay() {
        // s_xvfb is set before Xvfb is looked for, so without Xvfb the search runs once and later
        // calls return the empty display.
        if (s_xvfb)
            return s_display;
        s_xvfb = new QProcess;
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return s_display;
        // With -displayfd 1 Xvfb picks a free display and writes its number, ended by a newline,
        // to standard output; -nolisten tcp keeps it off the network.
        s_xvfb->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                             QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("640x480x24")});
        QByteArray number;
        // Reads until a newline arrives or 10 seconds pass with no output; "7\n" becomes the
        // display ":7".
        while (!number.contains('\n') && s_xvfb->waitForReadyRead(10000))
            number += s_xvfb->readAllStandardOutput();
        if (!number.trimmed().isEmpty())
            s_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        return s_display;
    }
    // googletest calls this once after the suite's last test; the server gets 5 seconds to end
    // after terminate.
    static void TearDownTestSuite() {
        if (s_xvfb && s_xvfb->state() != QProcess::NotRunning) {
            s_xvfb->terminate();
            s_xvfb->waitForFinished(5000);
        }
        delete s_xvfb;
        s_xvfb = nullptr;
    }

private:
    static inline QProcess* s_xvfb = nullptr;
    static inline QString s_display;
};

TEST_P(ToolkitOptions, AreTakenOutAndTheRestKeptInOrder) {
    const ToolkitCase& c = GetParam();
    const QString display = QStringLiteral(":9");
    EXPECT_EQ(withoutToolkitOptions(withDisplay(c.line, display)), withDisplay(c.kept, display));
}

// Held against Qt itself: on its X11 platform, the one desktop users run it on, Qt leaves exactly
// what we keep; elsewhere the same holds for every option but the X11 ones.
TEST_P(ToolkitOptions, LeaveWhatQtItselfLeaves) {
    const ToolkitCase& c = GetParam();
    if (!c.x11) {
        EXPECT_EQ(qtLeaves(c.line, QStringLiteral("offscreen"), QString()), c.kept);
    }
    const QString display = virtualDisplay();
    // The skip comes after the offscreen check, so that check still counts without Xvfb.
    if (display.isEmpty())
        GTEST_SKIP() << "no Xvfb to run Qt's X11 platform on";
    EXPECT_EQ(qtLeaves(withDisplay(c.line, display), QStringLiteral("xcb"), display),
              withDisplay(c.kept, display));
}

TEST(ProgramParameters, LeaveOutTheProgramNameAndTheToolkitsOptions) {
    const char* const argv[] = {"/usr/bin/vorlix", "-style",   "fusion", "notes.vrt", "café",
                                "-stylesheet",     "look.qss", "-tray",  nullptr};
    // argc 8 counts the entries before the closing null: the program name, "-style fusion" and
    // "-stylesheet look.qss" go, "-tray" stays.
    const QStringList parameters = programParameters(8, argv);
    EXPECT_EQ(parameters, words({"notes.vrt", "café", "-tray"}));
}

// In the ordering rows, "-style -platform offscreen fig" first loses "-platform offscreen", then
// -style takes "fig" as its value; in "-session -plugin x fig", -session takes "-plugin" as its
// value. Options count only in exact lower-case single- or double-dash spelling, and -platform,
// -fontengine and -dialogs are kept in joined form.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolkitOptions,
    ::testing::Values(
        ToolkitCase{"style with its value", words({"-style", "fusion", "apple"}), words({"apple"})},
        ToolkitCase{"double dash", words({"--style", "fusion", "--reverse", "apple"}),
                    words({"apple"})},
        ToolkitCase{"joined value", words({"-style=fusion", "-stylesheet=look.qss", "apple"}),
                    words({"apple"})},
        ToolkitCase{"style with nothing after it stays", words({"apple", "-style"}),
                    words({"apple", "-style"})},
        ToolkitCase{"a value that looks like a document",
                    words({"-stylesheet", "look.qss", "pear"}), words({"pear"})},
        ToolkitCase{
            "flags",
            words({"-reverse", "-widgetcount", "-testability", "-qdevel", "-qdebug", "plum"}),
            words({"plum"})},
        ToolkitCase{"session", words({"-session", "id_1", "-tray"}), words({"-tray"})},
        ToolkitCase{"session with nothing after it stays", words({"-tray", "-session"}),
                    words({"-tray", "-session"})},
        ToolkitCase{"plugin goes even when last", words({"plum", "-plugin"}), words({"plum"})},
        ToolkitCase{"platform",
                    words({"-platform", "offscreen", "-platformtheme", "none", "notes.vrt"}),
                    words({"notes.vrt"})},
        ToolkitCase{"window options",
                    words({"-platformpluginpath", "/nowhere", "-qwindowgeometry", "10x10+0+0",
                           "-qwindowtitle", "t.x", "-qwindowicon", "i.png", "kiwi"}),
                    words({"kiwi"})},
        ToolkitCase{"window title goes even when last", words({"kiwi", "-qwindowtitle"}),
                    words({"kiwi"})},
        ToolkitCase{"debugger joined", words({"-qmljsdebugger=port:1234,host:127.0.0.1", "lime"}),
                    words({"lime"})},
        ToolkitCase{"debugger apart", words({"-qmljsdebugger", "port:1234", "lime"}),
                    words({"lime"})},
        ToolkitCase{"debugger with nothing after it stays", words({"lime", "-qmljsdebugger"}),
                    words({"lime", "-qmljsdebugger"})},
        // Each sweep sees the line the sweeps before it left.
        ToolkitCase{"platform goes before style looks",
                    words({"-style", "-platform", "offscreen", "fig"}), words({})},
        ToolkitCase{"style goes before stylesheet looks",
                    words({"-stylesheet", "-style", "x", "fig"}), words({})},
        ToolkitCase{"a value is whatever follows", words({"-session", "-plugin", "x", "fig"}),
                    words({"x", "fig"})},
        ToolkitCase{"not the toolkit's",
                    words({"-STYLE", "fusion", "/style", "x", "---style", "y", "-", "--",
                           "-platform=offscreen", "-fontengine=freetype", "-dialogs=none", ""}),
                    words({"-STYLE", "fusion", "/style", "x", "---style", "y", "-", "--",
                           "-platform=offscreen", "-fontengine=freetype", "-dialogs=none", ""})},
        ToolkitCase{"X11 options",
                    words({"-display", "@display@", "-geometry", "640x480", "-title", "My title",
                           "-icon", "v.png", "melon"}),
                    words({"melon"}), true},
        ToolkitCase{"X11 flags and names",
                    words({"-name", "vorlix", "-visual", "33", "-nograb", "-dograb", "--name", "v",
                           "melon"}),
                    words({"melon"}), true},
        ToolkitCase{"X11 options with nothing after them", words({"melon", "-name"}),
                    words({"melon", "-name"}), true},
        ToolkitCase{"X11 sweep after the platform's", words({"-name", "-title", "t", "fig"}),
                    words({}), true}));

} // namespace
