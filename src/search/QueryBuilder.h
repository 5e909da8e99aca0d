#pragma once

#include <QByteArray>
#include <QString>

class Codepage;

// The lookup address for a term: every "$s" of the template becomes the term, converted to the
// code page and URL-encoded byte by byte. An empty template gives an empty address.
QString BuildQueryUrl(const QString& queryTemplate, const QString& term, const Codepage& codepage);

// The URL encoding of bytes up to the first zero byte: letters, digits and ! $ ' ( ) * - . @ _
// as they are, a space as "+", any other byte as "%XX" with upper-case hex digits.
QString EncodeQueryTerm(const QByteArray& bytes);

// True when the text holds "://" anywhere: a network address rather than a file path.
bool IsUrl(const QString& text);
