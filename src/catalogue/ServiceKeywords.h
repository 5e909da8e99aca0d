#pragma once

#include <QString>

#include <optional>

struct ServiceNode;
class TServiceData;

// What the user is told when a keyword is already taken by another service.
QString KeywordClashText(const QString& keyword, const TServiceData& holder);

// The service below root whose keyword is the given one, letter case aside; `except` is passed
// over, so a service being edited does not clash with itself. Null for an empty keyword or when
// no other service holds it.
const TServiceData* findServiceByKeyword(const ServiceNode& root, const QString& keyword,
                                         const TServiceData* except = nullptr);

// The first service below root whose query, as a menu entry holds it ("|" in front for POST) or
// as stored, is the given one. Null when none is.
const TServiceData* findServiceByQuery(const ServiceNode& root, const QString& query);

// A keyword as it is stored: without blanks around it. A keyword holds no blank inside, since
// the Search Bar ends it at the first one.
QString normalizedKeyword(const QString& keyword);
bool isValidKeyword(const QString& keyword);

// The first word of a typed text and the rest after the blanks that follow it; nothing when the
// text holds no blank after a first word.
struct KeywordSplit {
    QString keyword;
    QString rest;
};
std::optional<KeywordSplit> splitKeyword(const QString& text);
