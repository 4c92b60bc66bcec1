/*
 * Checks reading, searching and writing XML through real files in temporary folders that vanish
 * with each test. Bytes go to disk, are loaded into a document and are looked up by tag name; in
 * the other direction a built document is saved, compared byte for byte and loaded again. Failures
 * must return false or no document and also fill the error text.
 */
#include "platform/Xml.h"

#include "common/SmallDisk.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Returns the full path. The QFile closes as it goes out of scope, so the bytes are on disk before
// the caller opens the path again.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(Xml, FirstElementAnywhereInDocumentOrder)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "a.ruv",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ANY><outer><Location>1,4</Location></outer>\n"
        "  <Location>9</Location><TYPE_NAME>Bodypack &amp; \xC3\xA9</TYPE_NAME><Empty/>"
        "<location>lower</location></ANY>");
    QString error;
    const auto doc = loadXmlFile(path, &error);
    ASSERT_TRUE(doc) << error.toStdString();

    struct Case { const char* tag; std::optional<QString> text; };
    const Case cases[] = {
        {"Location", QStringLiteral("1,4")}, // the nested one comes first
        {"location", QStringLiteral("lower")}, // names are case-sensitive
        {"TYPE_NAME", QString::fromUtf8("Bodypack & \xC3\xA9")},
        {"Empty", QString()},
        {"PHANTOM_TABLE", std::nullopt},
    };
    // An empty element yields a null QString inside the optional, which compares equal to an empty
    // string; a missing tag yields nullopt, so callers can tell the two apart.
    for (const Case& c : cases)
        EXPECT_EQ(firstXmlElementText(*doc, QString::fromUtf8(c.tag)), c.text) << c.tag;
    EXPECT_TRUE(firstXmlElement(*doc, QStringLiteral("PHANTOM_TABLE")).isNull());
}

TEST(Xml, UnreadableOrMalformedFilesGiveErrors)
{
    QTemporaryDir dir;
    // In turn: no content, a closing tag that doesn't match, plain text, and two root elements.
    const char* const broken[] = {"", "<ROOTDOC><Location>1</ROOTDOC>", "not xml at all", "<a></a><b/>"};
    for (const char* text : broken) {
        QString error;
        EXPECT_FALSE(loadXmlFile(writeFile(dir, "bad.zq", text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    QString error;
    EXPECT_FALSE(loadXmlFile(dir.filePath(QStringLiteral("missing.dez")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Xml, SavedDocumentIsUtf8WithDeclarationAndNoWhitespace)
{
    QDomDocument doc = newXmlDocument();
    QDomElement root = doc.createElement(QStringLiteral("ROOTDOC"));
    doc.appendChild(root);
    QDomElement location = doc.createElement(QStringLiteral("Location"));
    location.appendChild(doc.createTextNode(QStringLiteral("0x01, 0x02, 0x03")));
    root.appendChild(location);
    QDomElement name = doc.createElement(QStringLiteral("TYPE_NAME"));
    name.appendChild(doc.createTextNode(QString::fromUtf8("Unknown <\xC3\xA9>")));
    root.appendChild(name);
    root.appendChild(doc.createElement(QStringLiteral("RF_POWER_TABLE_RANGE")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Unknown.ruv"));
    // The target already exists, so the save must replace its content and not append to it.
    writeFile(dir, "Unknown.ruv", "old content");
    ASSERT_TRUE(saveXmlFile(doc, path));
    // The only line break follows the declaration. In text just the < is escaped, the > stays, and
    // an element without children is written in its short form.
    EXPECT_EQ(readFile(path).toStdString(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<ROOTDOC><Location>0x01, 0x02, 0x03</Location>"
                         "<TYPE_NAME>Unknown &lt;\xC3\xA9></TYPE_NAME><RF_POWER_TABLE_RANGE/></ROOTDOC>").toStdString());

    const auto back = loadXmlFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(firstXmlElementText(*back, QStringLiteral("TYPE_NAME")), QString::fromUtf8("Unknown <\xC3\xA9>"));
    EXPECT_EQ(firstXmlElementText(*back, QStringLiteral("RF_POWER_TABLE_RANGE")), QString());

    QString error;
    // A save doesn't create missing folders; it fails with an error.
    EXPECT_FALSE(saveXmlFile(doc, dir.filePath(QStringLiteral("no/such/folder/x.ruv")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Xml, AFailedSaveKeepsTheOldFileAndNamesIt)
{
    const QDomDocument doc = newXmlDocument();
    // The helper runs this save under its own conditions, so the lambda hands back the result and
    // checks that a failure's message contains the path.
    expectFailedSavesKeepTheOldFile(QStringLiteral("Unknown.ruv"), [&doc](const QString& path) {
        QString error;
        const bool saved = saveXmlFile(doc, path, &error);
        EXPECT_TRUE(saved || error.contains(path));
        return saved;
    });
}
