/*
 * Finds services in a service tree by keyword or by query, and checks and splits keywords. Both
 * lookups walk the tree through findService and return the first match in depth-first tree order.
 * Keywords are normalised by stripping blanks and control characters from both ends.
 */
#include "catalogue/ServiceKeywords.h"

#include "catalogue/BlankText.h"
#include "catalogue/ServiceTreeNode.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace {

// The first service in tree order that matches. Walked with a stack of its own: a list may nest
// deeper than the call stack likes.
template <typename Match> const TServiceData* findService(const ServiceNode& root, Match matches) {
    // Children are pushed in reverse, so the first child is popped next, giving parent-first,
    // left-to-right order. Nodes whose record is not a TServiceData never match, but their
    // children are still walked.
    std::vector<const ServiceNode*> pending{&root};
    while (!pending.empty()) {
        const ServiceNode* node = pending.back();
        pending.pop_back();
        const auto* service = dynamic_cast<const TServiceData*>(node->record.get());
        if (service && matches(*service))
            return service;
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

} // namespace

QString KeywordClashText(const QString& keyword, const TServiceData& holder) {
    return QCoreApplication::translate("ServiceKeywords",
                                       "The keyword \"%1\" is already used by the service \"%2\". "
                                       "Choose another keyword, or none.")
        .arg(normalizedKeyword(keyword), holder.Name);
}

const TServiceData* findServiceByKeyword(const ServiceNode& root, const QString& keyword,
                                         const TServiceData* except) {
    const QString wanted = normalizedKeyword(keyword);
    // A blank keyword never clashes. Stored keywords are compared as they stand, letter case
    // aside.
    if (wanted.isEmpty())
        return nullptr;
    return findService(root, [&](const TServiceData& service) {
        return &service != except && !service.Keyword.isEmpty() &&
               service.Keyword.compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

const TServiceData* findServiceByQuery(const ServiceNode& root, const QString& query) {
    const bool marked = query.startsWith(QLatin1Char('|'));
    const QString bare = marked ? query.mid(1) : query;
    const TServiceData* exact = findService(root, [&](const TServiceData& service) {
        return service.isPost() == marked && service.Query == bare;
    });
    // A marked query stops here, since only a POST service may match it. Example: an unmarked
    // "q=x" held only by a POST service fails the first pass and is found by the second.
    if (exact || marked)
        return exact;
    // A folder's selection stores every query bare, POST services' too.
    return findService(root, [&](const TServiceData& service) { return service.Query == query; });
}

QString normalizedKeyword(const QString& keyword) {
    return trimBlanks(keyword).trimmed();
}

// An empty or all-blank keyword counts as valid, since none_of finds nothing in an empty word.
bool isValidKeyword(const QString& keyword) {
    const QString word = normalizedKeyword(keyword);
    // The Search Bar ends a keyword at the first blank of any kind.
    return std::none_of(word.cbegin(), word.cend(),
                        [](QChar c) { return c.isSpace() || isBlankOrControl(c); });
}

std::optional<KeywordSplit> splitKeyword(const QString& text) {
    qsizetype blank = 0;
    while (blank < text.size() && !text.at(blank).isSpace())
        ++blank;
    // Gives nothing when the text starts with a blank or holds none; only isSpace counts here, not
    // control characters. Example: "wiki  Qt docs" gives "wiki" and "Qt docs", and "wiki " gives
    // "wiki" with an empty rest.
    if (blank == 0 || blank == text.size())
        return std::nullopt;
    KeywordSplit split;
    split.keyword = text.left(blank);
    qsizetype rest = blank;
    while (rest < text.size() && text.at(rest).isSpace())
        ++rest;
    split.rest = text.mid(rest);
    return split;
}
