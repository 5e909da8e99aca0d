#include "app/CommandLine.h"

#include "app/Version.h"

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

ParameterClass classifyParameter(const QString& parameter) {
    if (!fileExtension(parameter).isEmpty())
        return ParameterClass::Document;
    if (parameter.startsWith(QLatin1Char('-')) || parameter.startsWith(QLatin1Char('/')))
        return ParameterClass::Switch;
    return ParameterClass::Term;
}

QString switchName(const QString& parameter) {
    if (classifyParameter(parameter) != ParameterClass::Switch)
        return {};
    return parameter.mid(1).toLower();
}

bool hasSwitch(const QStringList& parameters, const QString& name) {
    for (const QString& p : parameters)
        if (switchName(p) == name)
            return true;
    return false;
}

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
        "Every other parameter is a search term and joins the term list.\n"
        "When Vorlix already runs, documents and terms go to the running instance.\n");
}

QString versionText() {
    return QStringLiteral("Vorlix " VORLIX_VERSION "\n");
}
