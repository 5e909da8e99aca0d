#pragma once

#include <QString>
#include <QStringView>

// The program's version in four parts ("1.6.3.0"), from the version compiled into it; empty when
// it has none that can be read.
QString GetAppVersion();

// A version of one to four dot-separated numbers in four parts, the missing ones as 0: "1.2.3"
// gives "1.2.3.0". Empty for anything else, the empty text included.
QString fourPartVersion(QStringView version);
