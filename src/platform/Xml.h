#pragma once
// Small helpers over Qt's XML DOM for the program's definition files.
// Failures are values: nothing here throws.
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <optional>

namespace platform {

// The definition files are a few kilobytes; a larger file is none of them.
inline constexpr qint64 kMaxXmlFileBytes = 4 * 1024 * 1024;

// Parses a whole file. Nothing (and `error` set, when given) when the file
// cannot be read (not a regular file, over kMaxXmlFileBytes) or is not
// well-formed XML.
std::optional<QDomDocument> loadXmlFile(const QString& path, QString* error = nullptr);

// The first element named `tagName` (case-sensitive) anywhere in the
// document, in document order, whatever the root and the nesting; a null
// element when there is none.
QDomElement firstXmlElement(const QDomDocument& document, const QString& tagName);

// The text content of that element (all text inside it); nothing when the
// document has no such element, an empty text when it is empty.
std::optional<QString> firstXmlElementText(const QDomDocument& document, const QString& tagName);

// An empty document that starts with the declaration
// <?xml version="1.0" encoding="UTF-8"?>.
QDomDocument newXmlDocument();

// Writes the document as UTF-8 with no whitespace added (Qt puts one line
// break after the declaration), replacing the file only when the whole text
// was written. False (and `error` set) on failure.
bool saveXmlFile(const QDomDocument& document, const QString& path, QString* error = nullptr);

} // namespace platform
