#include "app/DockPane.h"
#include "app/DockingStateCheck.h"

#include "platform/Xml.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDomDocument>
#include <QIODevice>
#include <QMainWindow>
#include <QXmlStreamReader>

#include <algorithm>

DockPane::DockPane(int id, const QString& title, QWidget* parent) : QDockWidget(title, parent), m_id(id)
{
    setObjectName(QString::number(id));
}

QRect DockPane::screenRect() const
{
    return isFloating() ? geometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
}

void DockPane::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed(m_id);
}

QByteArray DockingStateHash(const QByteArray& state)
{
    return QCryptographicHash::hash(state, QCryptographicHash::Sha256).toHex();
}

QByteArray DockingLayoutFile(const QByteArray& state)
{
    QDomDocument doc = platform::newXmlDocument();
    QDomElement root = doc.createElement(QStringLiteral("DockingLayout"));
    root.setAttribute(QStringLiteral("version"), 1);
    doc.appendChild(root);
    QDomElement common = doc.createElement(QStringLiteral("Common"));
    root.appendChild(common);
    QDomElement element = doc.createElement(QStringLiteral("State"));
    element.setAttribute(QStringLiteral("sha256"), QString::fromLatin1(DockingStateHash(state)));
    element.appendChild(doc.createTextNode(QString::fromLatin1(state.toBase64())));
    common.appendChild(element);
    return doc.toByteArray(1);
}

namespace {

// DockingLayoutFile writes a declaration, three nested elements with one
// attribute each, line breaks and about a kilobyte of base64. The XML
// reader's time for a start tag grows with the square of its attributes, so
// the file goes to it a piece at a time, and a tag that grows far past that
// shape is refused before the reader takes it in; so are deep trees and long
// runs of elements.
constexpr int kMaxLayoutDepth = 8;
constexpr int kMaxLayoutElements = 16;
constexpr int kMaxLayoutAttributes = 4; // on one element
constexpr int kMaxLayoutTokens = 64;
constexpr qsizetype kMaxMarkupBytes = 512; // a tag, the declaration, a comment
constexpr qsizetype kLayoutPieceBytes = 256;

// The file is ASCII text: a character offset of the reader is then a byte
// offset of the file.
bool isLayoutText(const QByteArray& piece)
{
    return std::all_of(piece.begin(), piece.end(),
                       [](char c) { return (c >= 0x20 && c < 0x7f) || c == '\n' || c == '\r' || c == '\t'; });
}

// The base64 text of DockingLayout/Common/State (the first Common of the
// root, the first State in it) and its sha256 attribute.
struct LayoutText {
    QString state;
    QString sha256;
};

std::optional<LayoutText> readLayoutText(const QByteArray& file)
{
    if (file.size() > kMaxDockingLayoutBytes)
        return std::nullopt;
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    LayoutText out;
    qsizetype fed = 0;      // given to the reader
    qsizetype tokenEnd = 0; // where its last token ended
    bool afterText = false; // a text token ends only where markup starts
    int tokens = 0, elements = 0, depth = 0;
    bool commonSeen = false, stateSeen = false, inCommon = false, inState = false;
    for (;;) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && fed < file.size()) {
            const bool markup = afterText || file.at(std::min(tokenEnd, file.size() - 1)) == '<';
            if (markup && fed - tokenEnd > kMaxMarkupBytes)
                return std::nullopt;
            const QByteArray piece = file.mid(fed, kLayoutPieceBytes);
            if (!isLayoutText(piece))
                return std::nullopt;
            xml.addData(piece);
            fed += piece.size();
            continue;
        }
        if (xml.hasError() || ++tokens > kMaxLayoutTokens)
            return std::nullopt;
        tokenEnd = xml.characterOffset();
        afterText = token == QXmlStreamReader::Characters;
        switch (token) {
        case QXmlStreamReader::StartDocument:
            // Another encoding would make the offsets no byte offsets.
            if (!xml.documentEncoding().isEmpty()
                && xml.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxLayoutDepth || ++elements > kMaxLayoutElements
                || xml.attributes().size() > kMaxLayoutAttributes)
                return std::nullopt;
            if (depth == 2 && !commonSeen && xml.qualifiedName() == QLatin1String("Common")) {
                commonSeen = inCommon = true;
            } else if (depth == 3 && inCommon && !stateSeen && xml.qualifiedName() == QLatin1String("State")) {
                stateSeen = inState = true;
                out.sha256 = xml.attributes().value(QLatin1String("sha256")).toString();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 3)
                inState = false;
            else if (depth == 2)
                inCommon = false;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (inState)
                out.state += xml.text();
            break;
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::EndDocument:
            return out;
        default: // a document type, entities, processing instructions: never written
            return std::nullopt;
        }
    }
}

} // namespace

std::optional<QByteArray> ReadDockingLayout(const QByteArray& file)
{
    const std::optional<LayoutText> text = readLayoutText(file);
    if (!text)
        return std::nullopt;
    QByteArray state = QByteArray::fromBase64(text->state.toLatin1());
    if (state.isEmpty() || text->sha256.toLatin1() != DockingStateHash(state))
        return std::nullopt;
    return state;
}

std::optional<QByteArray> ReadDockingLayout(QIODevice& file)
{
    return ReadDockingLayout(file.read(kMaxDockingLayoutBytes + 1));
}

bool RestoreDockingState(QMainWindow& frame, const QByteArray& state)
{
    if (!DockingStateCheck(DockingStateCheck::DocksOf(frame), kDockingStateVersion).Accepts(state))
        return false;
    return frame.restoreState(state, kDockingStateVersion);
}

bool RestoreDockingLayout(QMainWindow& frame, QIODevice& file)
{
    const std::optional<QByteArray> state = ReadDockingLayout(file);
    return state && RestoreDockingState(frame, *state);
}
