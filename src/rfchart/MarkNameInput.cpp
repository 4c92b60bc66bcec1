#include "rfchart/MarkNameInput.h"

#include "controls/DarkTheme.h"
#include "controls/WholeWindow.h"
#include "platform/ModalSeam.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

#include <iconv.h>

namespace {

int g_japaneseOverride = -1;

// Converts between encodings with one iconv descriptor per direction, kept for
// the program's life.
class IconvPair {
public:
    IconvPair(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvPair()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    // False when the input does not convert completely.
    bool convert(const QByteArray& in, QByteArray& out) const
    {
        if (m_cd == iconv_t(-1))
            return false;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray src = in;
        char buffer[16];
        char* inPtr = src.data();
        size_t inLeft = size_t(src.size());
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
            return false;
        out = QByteArray(buffer, int(sizeof buffer - outLeft));
        return true;
    }

private:
    iconv_t m_cd;
};

// Whether the character is one of JIS X 0208 or a half-width katakana: it
// must convert to code page 932 and back unchanged, and its double-byte
// code must also be one plain Shift JIS knows (which leaves out the vendor
// rows code page 932 adds).
bool inJisSet(char32_t c)
{
    static const IconvPair toCp932("CP932", "UTF-32LE");
    static const IconvPair fromCp932("UTF-32LE", "CP932");
    static const IconvPair fromSjis("UTF-32LE", "SHIFT_JIS");
    const QByteArray utf32(reinterpret_cast<const char*>(&c), 4);
    QByteArray bytes, back;
    if (!toCp932.convert(utf32, bytes) || !fromCp932.convert(bytes, back) || back != utf32)
        return false;
    if (bytes.size() == 1)
        return std::uint8_t(bytes[0]) >= 0xA1 && std::uint8_t(bytes[0]) <= 0xDF;
    QByteArray plain;
    return bytes.size() == 2 && fromSjis.convert(bytes, plain);
}

// Bytes the text takes in code page 932: one for ASCII and the half-width
// katakana, two for the double-byte set.
int cp932Length(const QString& text)
{
    int n = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        n += (u < 0x100 || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : 2;
    }
    return n;
}

} // namespace

CMarkNameInput::CMarkNameInput(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mark"));
    setFixedSize(275, 150);
    auto* text = new QLabel(QStringLiteral("Please enter characters to set on a graph."), this);
    text->setGeometry(20, 14, 240, 20);
    QPalette light = text->palette();
    light.setColor(QPalette::WindowText, QColor(215, 215, 215));
    text->setPalette(light);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kIdEdit));
    m_edit->setGeometry(20, 42, 230, 26);
    m_edit->setMaxLength(kMaxChars);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(20, 76, 102, 26);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(148, 76, 102, 26);
    connect(ok, &QPushButton::clicked, this, &CMarkNameInput::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textEdited, this, &CMarkNameInput::onTextEdited);

    if (japaneseSystem()) {
        // A font that holds the kana and kanji, when one is installed.
        for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
            QFont font(family);
            font.setPixelSize(12);
            m_edit->setFont(font);
            break;
        }
    }
}

void CMarkNameInput::SetTitle(const QString& caption) { m_caption = caption; }

void CMarkNameInput::SetInitialName(const QString& name)
{
    m_name = m_lastAccepted = name.left(kMaxChars);
    m_edit->setText(m_name);
}

int CMarkNameInput::run()
{
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
    return platform::ModalSeam::exec(*this);
}

bool CMarkNameInput::japaneseSystem()
{
    if (g_japaneseOverride >= 0)
        return g_japaneseOverride != 0;
    return QLocale::system().language() == QLocale::Japanese;
}

void CMarkNameInput::setJapaneseSystemOverride(int japanese) { g_japaneseOverride = japanese; }

QChar CMarkNameInput::FilterTypedChar(QChar c, bool japanese)
{
    const char16_t u = c.unicode();
    if (u == 0x08 || (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xDF))
        return c;
    if (!japanese)
        return QChar();
    char16_t r = u;
    if (r == 0x301C)
        r = 0xFF5E;
    else if (r == 0x2016)
        r = 0x2225;
    else if (r == 0x2212)
        r = 0xFF0D;
    if (QChar::isSurrogate(r) || !inJisSet(r))
        return QChar();
    return QChar(r);
}

void CMarkNameInput::onTextEdited(const QString& text)
{
    const bool japanese = japaneseSystem();
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (const QChar f = FilterTypedChar(c, japanese); !f.isNull())
            kept += f;
    if (japanese) {
        if (kept.size() <= kMaxChars && cp932Length(kept) <= kMaxAnsiBytes)
            m_lastAccepted = kept;
        else
            kept = m_lastAccepted;
    }
    if (kept != text) {
        const int cursor = std::min<int>(m_edit->cursorPosition(), int(kept.size()));
        m_edit->setText(kept);
        m_edit->setCursorPosition(cursor);
    }
}

void CMarkNameInput::accept()
{
    m_name = m_edit->text();
    QDialog::accept();
}

void CMarkNameInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The whole window over the middle of its owner, inside the work area.
    if (QWidget* owner = parentWidget())
        placement::centreWhole(*this, owner->mapToGlobal(owner->rect().center()));
}

void CMarkNameInput::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    theme::drawDialogFace(p, rect());
}
