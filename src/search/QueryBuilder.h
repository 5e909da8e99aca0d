#pragma once

#include <QByteArray>
#include <QString>

class Codepage;

// The lookup address for a term: every "$s" of the template becomes the term, converted to the
// code page and URL-encoded byte by byte. An empty template gives an empty address.
QString BuildQueryUrl(const QString& queryTemplate, const QString& term, const Codepage& codepage);
// The same in a service's own character set ("windows-1251", "EUC-KR"...); an empty or unknown
// name means the program's code page.
QString BuildQueryUrl(const QString& queryTemplate, const QString& term, const QString& charset,
                      const Codepage& codepage);

// The URL encoding of bytes up to the first zero byte: letters, digits and ! $ ' ( ) * - . @ _
// as they are, a space as "+", any other byte as "%XX" with upper-case hex digits.
QString EncodeQueryTerm(const QByteArray& bytes);

// True when the text holds "://" anywhere: a network address rather than a file path.
bool IsUrl(const QString& text);

// The header line sent with every POST lookup; it ends in LF CR, in that order.
inline constexpr char kPostHeaders[] = "Content-Type: application/x-www-form-urlencoded\n\r";

// The request body of a POST lookup: one byte per character of the text after the "?". A
// character beyond one byte (only a template can hold one there) is sent URL-encoded in the
// code page, so it can never turn into a stray "&" or "=".
QByteArray PostBody(const QString& text, const Codepage& codepage);

// What a browser is sent for a lookup address.
struct LookupRequest {
    QString url;
    QByteArray postData; // empty for a GET
    QString headers;     // empty for a GET
    bool isPost = false;
};

// A plain GET of the address.
LookupRequest GetRequest(const QString& address);
// A POST of the part after the first "?" to the part before it, or a GET when there is no "?".
LookupRequest PostRequest(const QString& address, const Codepage& codepage);
