#pragma once

#include "catalogue/ServiceRecords.h"

#include <QXmlStreamAttributes>

// The attributes of one element as QXmlStreamReader saw them.
class StreamElementReader : public XmlElementReader {
public:
    explicit StreamElementReader(QXmlStreamAttributes attributes)
        : m_attributes(std::move(attributes)) {}
    bool has(const char* name) const override {
        return m_attributes.hasAttribute(QLatin1String(name));
    }
    QString attribute(const char* name) const override {
        return m_attributes.value(QLatin1String(name)).toString();
    }

private:
    QXmlStreamAttributes m_attributes;
};
