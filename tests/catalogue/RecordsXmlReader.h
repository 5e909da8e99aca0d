/*
 * Lets record loaders read one element's attributes, as QXmlStreamReader collected them, through
 * the XmlElementReader interface.
 */
#pragma once

#include "catalogue/ServiceRecords.h"

#include <QXmlStreamAttributes>

// The attributes of one element as QXmlStreamReader saw them.
class StreamElementReader : public XmlElementReader {
public:
    explicit StreamElementReader(QXmlStreamAttributes attributes)
        : m_attributes(std::move(attributes)) {}
    // An absent attribute gives nullopt, but a present one gives its text even when that text is
    // empty, so callers can tell "missing" from "empty".
    std::optional<QString> attribute(const char* name) const override {
        if (!m_attributes.hasAttribute(QLatin1String(name)))
            return std::nullopt;
        return m_attributes.value(QLatin1String(name)).toString();
    }

private:
    QXmlStreamAttributes m_attributes;
};
