#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Codepage;

// The browser context-menu entries: one page per quick-list service, written from a template,
// and one key per page in the MenuExtStore. The companion browser extension offers every marked
// key on selected text.

// A top-level entry of the quick list, as the entries are made from it.
struct MenuExtSource {
    QString name;
    QString query;
    bool isService = true; // a folder gets no entry
};

// D + "/BrwsrIntgr/IE/template.htm" and D + "/BrwsrIntgr/IE/" + name + ".htm".
QString menuExtTemplatePath(const QString& folder);
QString menuExtPagePath(const QString& folder, const QString& name);

// The folder D of the template and the pages: the working directory when it holds the
// template, else fallback (the program's per-user data folder, which holds the shipped one).
QString menuExtFolder(const QString& workingDir, const QString& fallback);

// The page's fourth line: a Tab, "var sQuery = ", the query in double quotes, unescaped.
QString menuExtQueryLine(const QString& query);
// The template with its fourth line replaced; nothing when it has fewer than four lines.
std::optional<QStringList> makeMenuExtPage(const QStringList& templateLines, const QString& query);
// Text split into lines at CR LF, LF or CR; a final line end adds no empty line.
QStringList splitMenuExtLines(const QString& text);
// The query a page carries on its fourth line; nothing when that line is not a query line.
std::optional<QString> menuExtPageQuery(const QByteArray& pageBytes, const Codepage& codepage);

// The message of an entry that could not be made.
QString menuExtFailureText(const QString& folder, const QString& name);

// Writes a page and a key for every entry, in order. An entry whose page cannot be made
// (template missing or short, a folder, a name that is no file name, a page that cannot be
// written) gets onFailure with its message and no key, and the walk goes on. False with a
// message when the store cannot be read or saved; nothing is then written to it.
bool CreateMenuExts(const QString& storePath, const QString& folder,
                    const QList<MenuExtSource>& entries, const Codepage& codepage,
                    const std::function<void(const QString& message)>& onFailure, QString* error);

// Deletes every key that carries the marker, and the page its default value names (a page that
// cannot be deleted is not reported). Keys without the marker stay. False with a message when
// the store cannot be read or saved.
bool RemoveMenuExts(const QString& storePath, QString* error);
