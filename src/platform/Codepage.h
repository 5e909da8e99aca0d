#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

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
    // Another code page by the name of its character set ("windows-1251"...); null when the name
    // is empty or not known. Lets code that only holds a code page reach the others.
    virtual std::shared_ptr<const Codepage> named(const QByteArray& name) const {
        Q_UNUSED(name);
        return nullptr;
    }
};

class IconvCodepage : public Codepage {
public:
    explicit IconvCodepage(const QString& name);
    QString name() const override { return m_name; }
    QByteArray fromUnicode(const QString& text) const override;
    QString toUnicode(const QByteArray& bytes) const override;
    std::shared_ptr<const Codepage> named(const QByteArray& name) const override;
    // False when iconv does not know the name; conversions then use UTF-8.
    bool isValid() const { return m_valid; }

    ~IconvCodepage() override;

private:
    QString m_name;
    bool m_valid = false;
    bool m_utf8 = false;
    // The converter into the code page, open for the object's life; it keeps state between
    // calls, so one call at a time uses it.
    mutable std::mutex m_encodeLock;
    mutable void* m_encoder = nullptr;
};

// The code page chosen by the environment and the locale.
std::unique_ptr<Codepage> makeSystemCodepage();

// The code page of a named character set ("windows-1251", "Shift_JIS"...); null when the name
// is empty or iconv does not know it. Code pages are kept once made: opening a converter costs
// far more than a term's conversion.
std::shared_ptr<const Codepage> makeCodepage(const QByteArray& name);

// The character sets a service can choose from, those of a fixed list of the sets dictionary
// and library sites still ask for that iconv knows here, in the list's order.
QStringList knownCharsets();

// The code page a service's terms are sent in: its own character set when it names one iconv
// knows, else the program's code page. A name that iconv does not know is kept in the list but
// not used, so a list written elsewhere still reads and looks up as before.
class ServiceCodepage {
public:
    ServiceCodepage(const QString& charset, const Codepage& fallback)
        : m_own(charset.isEmpty() ? nullptr : fallback.named(charset.toLatin1()))
        , m_fallback(&fallback) {}
    const Codepage& get() const { return m_own ? *m_own : *m_fallback; }
    operator const Codepage&() const { return get(); }

private:
    std::shared_ptr<const Codepage> m_own;
    const Codepage* m_fallback;
};
