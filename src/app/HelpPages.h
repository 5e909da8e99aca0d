#pragma once

#include <QString>

// The program's web site, without a trailing slash.
QString vorlixSite();

// The local help's index page: beside the program in the build tree, in the shared data folder
// when installed; empty when there is none.
QString helpIndex();

// The address of a help topic (an anchor of the help pages; empty for the start page): the
// local help's page for the topic when there is one, else the online documentation.
QString helpAddress(const QString& anchor = {});
