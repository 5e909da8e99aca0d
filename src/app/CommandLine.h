#pragma once

#include <QString>
#include <QStringList>

// The parameters of a command line as the program reads them: argv without the program's name
// and without the toolkit's own options. A first start and a later one both read their line
// through this, so both classify the same line the same way.
QStringList programParameters(int argc, const char* const* argv);

// Takes out the options Qt's application classes take for themselves (-style X, -platform X,
// -reverse ...), in the passes and with the rules Qt applies to argv. The options Qt reads only on
// X11 (-display, -geometry, -title ...) go whatever the platform, so the result does not depend on
// the environment a start happens to have.
QStringList withoutToolkitOptions(const QStringList& arguments);

// The three classes of command-line parameter, tested in this order.
enum class ParameterClass { Document, Switch, Term };

// The extension of the last path component: from its last "." to the end. Backslash, colon and
// slash all separate path components. Empty when the component has no ".".
QString fileExtension(const QString& path);

ParameterClass classifyParameter(const QString& parameter);

// The switch's name without its "-" or "/" prefix, lower-cased; empty for a non-switch.
QString switchName(const QString& parameter);

// True when one of the parameters is the given switch (any prefix, any letter case).
bool hasSwitch(const QStringList& parameters, const QString& name);

// The switches that print and exit at once, before anything else happens.
enum class InfoRequest { None, Help, Version };
InfoRequest infoRequest(const QStringList& parameters);
QString usageText();
QString versionText();
