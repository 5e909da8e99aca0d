#pragma once

#include <QString>
#include <QStringList>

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
