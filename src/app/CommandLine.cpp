/*
 * Turns argv into the program's own parameters and sorts them. programParameters drops the
 * program's name and passes the rest to withoutToolkitOptions. That runs one sweep per ToolkitPass
 * in table order, and each sweep sees only what the earlier ones kept. classifyParameter,
 * switchName and hasSwitch then sort what remains into documents, switches and terms. infoRequest,
 * usageText and versionText serve the switches that print and exit.
 */
#include "app/CommandLine.h"

#include "windows/VersionInfo.h"

#include <span>

namespace {

// How a toolkit option treats the argument after it.
enum class Takes {
    Nothing,       // a flag
    NextOrNothing, // takes the next argument; alone when it is the last
    NextWhenThere, // recognised only when another argument follows, which it takes
};

// name holds the option with one leading dash; a double-dash spelling is matched after one dash is
// dropped.
struct ToolkitOption {
    const char* name;
    Takes takes;
};

// One sweep over the arguments, as one of Qt's classes makes it. An option's value is whatever
// follows it, even if that looks like an option itself. "Joined" options carry their value after
// "=" in the same argument.
struct ToolkitPass {
    std::span<const ToolkitOption> options;
    std::span<const char* const> joined;
};

// The platform integration, then the X11 integration it loads, QCoreApplication, QGuiApplication
// and QApplication, in the order Qt runs them: an earlier sweep's options are gone before a later
// one looks for its values.
constexpr ToolkitOption PlatformOptions[] = {
    {"-platformpluginpath", Takes::NextOrNothing},
    {"-platform", Takes::NextOrNothing},
    {"-platformtheme", Takes::NextOrNothing},
    {"-qwindowgeometry", Takes::NextOrNothing},
    {"-geometry", Takes::NextOrNothing},
    {"-qwindowtitle", Takes::NextOrNothing},
    {"-title", Takes::NextOrNothing},
    {"-qwindowicon", Takes::NextOrNothing},
    {"-icon", Takes::NextOrNothing},
};
constexpr ToolkitOption X11Options[] = {
    {"-display", Takes::NextWhenThere}, {"-name", Takes::NextWhenThere},
    {"-visual", Takes::NextWhenThere},  {"-nograb", Takes::Nothing},
    {"-dograb", Takes::Nothing},
};
constexpr ToolkitOption CoreOptions[] = {{"-qmljsdebugger", Takes::NextWhenThere}};
constexpr const char* CoreJoined[] = {"-qmljsdebugger="};
constexpr ToolkitOption GuiOptions[] = {
    {"-plugin", Takes::NextOrNothing},  {"-reverse", Takes::Nothing},
    {"-session", Takes::NextWhenThere}, {"-testability", Takes::Nothing},
    {"-style", Takes::NextWhenThere},
};
constexpr const char* GuiJoined[] = {"-style="};
constexpr ToolkitOption WidgetOptions[] = {
    {"-qdevel", Takes::Nothing},
    {"-qdebug", Takes::Nothing},
    {"-stylesheet", Takes::NextWhenThere},
    {"-widgetcount", Takes::Nothing},
};
constexpr const char* WidgetJoined[] = {"-stylesheet="};

// The order of this table is the order of the sweeps, and moving an entry changes what a later
// sweep can take as a value. For example, with "-style -platform x" the platform sweep drops
// "-platform x"; the Gui sweep then sees "-style" as the last argument and keeps it.
constexpr ToolkitPass ToolkitPasses[] = {
    {PlatformOptions, {}},         {X11Options, {}},
    {CoreOptions, CoreJoined},     {GuiOptions, GuiJoined},
    {WidgetOptions, WidgetJoined},
};

// Joined options match by prefix, so "-style=fusion", and "--style=fusion" once a dash is dropped,
// go whole and take nothing from the next argument.
bool isJoinedOption(const ToolkitPass& pass, QStringView name) {
    for (const char* prefix : pass.joined)
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// Names match exactly and case-sensitively: "-Style" is no option and stays.
const ToolkitOption* optionNamed(const ToolkitPass& pass, QStringView name) {
    for (const ToolkitOption& option : pass.options)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

// Builds a new list of the arguments it keeps, in their order. An option and the value it takes
// are dropped together.
QStringList sweep(const QStringList& arguments, const ToolkitPass& pass) {
    QStringList kept;
    kept.reserve(arguments.size());
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool hasNext = i + 1 < arguments.size();
        if (argument.startsWith(QLatin1Char('-'))) {
            // Qt reads "--style" as "-style".
            const QStringView name = argument.startsWith(QLatin1String("--"))
                                         ? QStringView(argument).sliced(1)
                                         : QStringView(argument);
            if (isJoinedOption(pass, name))
                continue;
            if (const ToolkitOption* option = optionNamed(pass, name)) {
                if (option->takes == Takes::Nothing)
                    continue;
                if (option->takes == Takes::NextOrNothing) {
                    // "-platform" as the last argument is dropped alone; "-platform xcb" drops
                    // both arguments.
                    i += hasNext ? 1 : 0;
                    continue;
                }
                // An option that takes the next argument only when one follows, with nothing after
                // it, is not recognised. It falls through to the append below, so a trailing
                // "-display" stays.
                if (hasNext) {
                    ++i;
                    continue;
                }
            }
        }
        // Reached by arguments without a leading dash, by unknown options and by a trailing option
        // that needs a following argument.
        kept.append(argument);
    }
    return kept;
}

} // namespace

// Each pass works on the previous pass's result, so a value an earlier pass removed can never be
// taken by a later one.
QStringList withoutToolkitOptions(const QStringList& arguments) {
    QStringList remaining = arguments;
    for (const ToolkitPass& pass : ToolkitPasses)
        remaining = sweep(remaining, pass);
    return remaining;
}

// Starts at 1 to skip the program's name, and decodes each argument with the local 8-bit encoding.
QStringList programParameters(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return withoutToolkitOptions(arguments);
}

// Scans backwards, so the last dot wins, and stops at the first separator. For example, "x.tar.gz"
// gives ".gz", "a.b/c" gives empty, "C:file" gives empty, and a trailing "." gives ".".
QString fileExtension(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.'))
            return path.mid(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            break;
    }
    return {};
}

// The extension test comes first, so a dot in the last component makes a document even with a
// switch prefix. "-x.y" and "/tmp/a.vrt" are documents, while "/main" is a switch.
ParameterClass classifyParameter(const QString& parameter) {
    if (!fileExtension(parameter).isEmpty())
        return ParameterClass::Document;
    if (parameter.startsWith(QLatin1Char('-')) || parameter.startsWith(QLatin1Char('/')))
        return ParameterClass::Switch;
    return ParameterClass::Term;
}

// Only one prefix character is dropped: "--Main" becomes "-main", which matches no switch name
// given without a dash.
QString switchName(const QString& parameter) {
    if (classifyParameter(parameter) != ParameterClass::Switch)
        return {};
    return parameter.mid(1).toLower();
}

// name must already be lower-case, because only the parameter side is lowered.
bool hasSwitch(const QStringList& parameters, const QString& name) {
    for (const QString& p : parameters)
        if (switchName(p) == name)
            return true;
    return false;
}

// An exact, case-sensitive match of the double-dash forms. The first one in the list wins, so
// "--version --help" asks for the version.
InfoRequest infoRequest(const QStringList& parameters) {
    for (const QString& p : parameters) {
        if (p == QLatin1String("--help"))
            return InfoRequest::Help;
        if (p == QLatin1String("--version"))
            return InfoRequest::Version;
    }
    return InfoRequest::None;
}

QString usageText() {
    return QStringLiteral(
        "Usage: vorlix [switches] [documents] [terms]\n"
        "Looks terms up in many web search services; lives in the system tray.\n"
        "\n"
        "Documents (a parameter with a file extension):\n"
        "  FILE.vrd       open a service database in the services manager\n"
        "  FILE.vrq       load a quick list into the main window\n"
        "  FILE.vrt       load a term list into the main window\n"
        "Switches (with - or /, any letter case):\n"
        "  -main          show the main window\n"
        "  -bar           show the Search Bar\n"
        "  -basket        show the Search Basket\n"
        "  -tray          show no window\n"
        "  --help         print this text and exit\n"
        "  --version      print the version and exit\n"
        "  --native-host  serve the browser extension on stdin and stdout (browsers start this)\n"
        "Every other parameter is a search term and joins the term list.\n"
        "When Vorlix already runs, documents and terms go to the running instance.\n");
}

// Without a version the text is the program's name alone, still ending in a newline.
QString versionText() {
    // The same version as the About box shows.
    const QString version = GetAppVersion();
    return version.isEmpty() ? QStringLiteral("Vorlix\n")
                             : QStringLiteral("Vorlix ") + version + u'\n';
}
