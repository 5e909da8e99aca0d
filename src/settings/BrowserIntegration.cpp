/*
 * Builds the browser context-menu entries: for each quick-list entry it fills a copy of the
 * template page with the entry's query on the fourth line, saves it as a page in the same folder,
 * and records a marked key for it in the MenuExtStore. The store is loaded before any page is
 * written and saved once after the whole walk. RemoveMenuExts undoes this by deleting every marked
 * key and its page. The same line index and prefix are used to write the query line and to read it
 * back, so the page format stays symmetric.
 */
#include "settings/BrowserIntegration.h"

#include "platform/Codepage.h"
#include "settings/MenuExtStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// Zero-based, so this is the fourth line; makeMenuExtPage writes it and menuExtPageQuery reads it
// back, and both depend on this one constant.
constexpr qsizetype QueryLineIndex = 3;
// A template is a small page; anything larger is not one.
constexpr qint64 MaxTemplateBytes = 1024 * 1024;

const QString QueryLinePrefix = u"\tvar sQuery = \""_s;

// A page's name becomes a file name in the pages' folder: it may not reach another folder.
bool isPageName(const QString& name) {
    // Empty, ".", "..", any slash and NUL are refused; every other name passes, spaces included.
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

std::optional<QByteArray> readSmallFile(const QString& path) {
    QFile file(path);
    // The size is checked before reading, so an oversized file is never read whole; a failed open
    // and an oversized file both give nothing, and the caller cannot tell them apart.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxTemplateBytes)
        return std::nullopt;
    return file.readAll();
}

bool writePage(const QString& path, const QStringList& lines, const Codepage& codepage) {
    QString text;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    QSaveFile file(path);
    // QSaveFile replaces the old page only on commit; if the open or the write fails, commit is
    // never reached and any existing page stays as it was.
    return file.open(QIODevice::WriteOnly) && file.write(codepage.fromUnicode(text)) >= 0 &&
           file.commit();
}

// Steps 1 to 3 of an entry: true when its page is written.
bool writeEntryPage(const QString& folder, const MenuExtSource& entry, const Codepage& codepage) {
    const std::optional<QByteArray> bytes = readSmallFile(menuExtTemplatePath(folder));
    if (!bytes)
        return false;
    const std::optional<QStringList> page =
        makeMenuExtPage(splitMenuExtLines(codepage.toUnicode(*bytes)), entry.query);
    // Folders and unusable names are turned down only after the template has been read and the
    // page built, so they are reported through the same failure path as a missing template.
    if (!page || !entry.isService || !isPageName(entry.name))
        return false;
    return writePage(menuExtPagePath(folder, entry.name), *page, codepage);
}

} // namespace

QString menuExtTemplatePath(const QString& folder) {
    return folder + u"/BrwsrIntgr/IE/template.htm"_s;
}

QString menuExtPagePath(const QString& folder, const QString& name) {
    return folder + u"/BrwsrIntgr/IE/"_s + name + u".htm"_s;
}

QString menuExtFolder(const QString& workingDir, const QString& fallback) {
    // Only whether the template exists is checked here; an unreadable template still selects
    // workingDir.
    return QFileInfo::exists(menuExtTemplatePath(workingDir)) ? workingDir : fallback;
}

QString menuExtQueryLine(const QString& query) {
    return QueryLinePrefix + query + u'"';
}

std::optional<QStringList> makeMenuExtPage(const QStringList& templateLines, const QString& query) {
    if (templateLines.size() <= QueryLineIndex)
        return std::nullopt;
    QStringList page = templateLines;
    // For example, with a five-line template only the fourth line is replaced; the other four
    // lines, including the fifth, are copied as they are.
    page[QueryLineIndex] = menuExtQueryLine(query);
    return page;
}

QStringList splitMenuExtLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    // For example, "a\r\nb\n\nc" gives "a", "b", "" and "c"; a CR that is followed by LF counts as
    // one line end, so no empty line appears between them.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

std::optional<QString> menuExtPageQuery(const QByteArray& pageBytes, const Codepage& codepage) {
    const QStringList lines = splitMenuExtLines(codepage.toUnicode(pageBytes));
    if (lines.size() <= QueryLineIndex)
        return std::nullopt;
    const QString& line = lines.at(QueryLineIndex);
    // The prefix itself ends with a quote, so a line that is exactly the prefix passes both tests;
    // the size test turns it down, so at least one more character is needed.
    if (!line.startsWith(QueryLinePrefix) || !line.endsWith(u'"') ||
        line.size() < QueryLinePrefix.size() + 1)
        return std::nullopt;
    // For the line prefix + "x?q=" + '"', the result is the text between the prefix and the final
    // quote, here "x?q=".
    return line.mid(QueryLinePrefix.size(), line.size() - QueryLinePrefix.size() - 1);
}

QString menuExtFailureText(const QString& folder, const QString& name) {
    return QCoreApplication::translate("BrowserIntegration",
                                       "Could not load from %1 and/or write to %2")
        .arg(menuExtTemplatePath(folder), menuExtPagePath(folder, name));
}

bool CreateMenuExts(const QString& storePath, const QString& folder,
                    const QList<MenuExtSource>& entries, const Codepage& codepage,
                    const std::function<void(const QString& message)>& onFailure, QString* error) {
    // If the store cannot be read, no page is written at all.
    MenuExtStore store(storePath);
    if (!store.load(error))
        return false;
    for (const MenuExtSource& entry : entries) {
        if (!writeEntryPage(folder, entry, codepage)) {
            onFailure(menuExtFailureText(folder, entry.name));
            continue;
        }
        // openKey reuses a key that has the same name in any letter case; its three values are
        // overwritten and any other values it holds are kept.
        MenuExt::setEntryValues(store.openKey(entry.name),
                                QFileInfo(menuExtPagePath(folder, entry.name)).absoluteFilePath());
    }
    // The store is saved once for all entries; pages written during the walk stay on disk even if
    // this save fails.
    return store.save(error);
}

bool RemoveMenuExts(const QString& storePath, QString* error) {
    MenuExtStore store(storePath);
    if (!store.load(error))
        return false;
    // The names are copied first because deleteKey changes the list while the loop runs.
    const QStringList names = store.keyNames();
    bool removed = false;
    for (const QString& name : names) {
        // load refuses duplicate names, so every listed name resolves to a key here.
        const MenuExtKey* key = store.key(name);
        if (!key->hasValue(QString::fromLatin1(MenuExt::MarkerValue)))
            continue;
        const QString page = key->defaultValue();
        // The key goes even when deleting the page fails, because the result of QFile::remove is
        // not checked.
        store.deleteKey(name);
        removed = true;
        // Only a page of ours: the key's value is never a licence to delete any file.
        if (page.endsWith(u".htm"_s))
            QFile::remove(page);
    }
    // Nothing of ours there: the file stays as it is (or absent), and the host watching it is
    // not woken for nothing.
    return !removed || store.save(error);
}
