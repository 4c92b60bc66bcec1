/*
 * Loads, searches, creates and saves XML documents for callers that want a result to test instead
 * of an exception. Loading checks the file before parsing it, and each of the two failures has its
 * own error text. The text lookup builds on the element lookup, and saving leaves the replacement
 * of the file to saveFile().
 */
#include "platform/Xml.h"

#include "platform/CheckedOpen.h"
#include "platform/SaveFile.h"

#include <QDomNodeList>
#include <QDomProcessingInstruction>
#include <QFile>

namespace platform {

std::optional<QDomDocument> loadXmlFile(const QString& path, QString* error)
{
    QFile file;
    QString why;
    if (openForReading(file, path, kMaxXmlFileBytes, &why) != OpenCheck::Opened) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, why);
        return std::nullopt;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // Line and column come from the parser and point at the place where it gave up.
    if (!document.setContent(&file, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("\"%1\" is not well-formed XML (line %2, column %3): %4")
                         .arg(path).arg(line).arg(column).arg(message);
        return std::nullopt;
    }
    return document;
}

QDomElement firstXmlElement(const QDomDocument& document, const QString& tagName)
{
    // elementsByTagName lists the elements in pre-order, i.e. document order.
    const QDomNodeList found = document.elementsByTagName(tagName);
    return found.isEmpty() ? QDomElement() : found.item(0).toElement();
}

std::optional<QString> firstXmlElementText(const QDomDocument& document, const QString& tagName)
{
    const QDomElement element = firstXmlElement(document, tagName);
    // Tested before text(), which gives an empty string for a null element too and would hide that
    // the element is absent.
    if (element.isNull())
        return std::nullopt;
    return element.text();
}

QDomDocument newXmlDocument()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    return document;
}

bool saveXmlFile(const QDomDocument& document, const QString& path, QString* error)
{
    // With an indent of 0 Qt would still break lines between elements; -1 turns that off.
    return saveFile(path, document.toByteArray(-1), error);
}

} // namespace platform
