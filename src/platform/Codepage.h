#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The "system code page" of lists, files and encoded terms: the locale's code set (UTF-8 on
// current systems) unless VORLIX_CODEPAGE names another, for users with legacy lists.
class Codepage {
public:
    virtual ~Codepage() = default;
    virtual QString name() const = 0;
    // Characters the code page cannot represent become "?".
    virtual QByteArray fromUnicode(const QString& text) const = 0;
    // Bytes that are not valid in the code page are read as Windows-1252.
    virtual QString toUnicode(const QByteArray& bytes) const = 0;
};

class IconvCodepage : public Codepage {
public:
    explicit IconvCodepage(const QString& name);
    QString name() const override { return m_name; }
    QByteArray fromUnicode(const QString& text) const override;
    QString toUnicode(const QByteArray& bytes) const override;
    // False when iconv does not know the name; conversions then use UTF-8.
    bool isValid() const { return m_valid; }

private:
    QString m_name;
    bool m_valid = false;
    bool m_utf8 = false;
};

// The code page chosen by the environment and the locale.
std::unique_ptr<Codepage> makeSystemCodepage();
