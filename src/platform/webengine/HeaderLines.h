#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Splits a block of extra request header lines ("Name: value", separated by CR, LF or both in
// either order) into name and value pairs. Blank lines and lines without a name are skipped.
QList<QPair<QByteArray, QByteArray>> parseHeaderLines(const QString& headers);
