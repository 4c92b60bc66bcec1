// Step 7's user channel lists: ".chplan" text files with one frequency in MHz
// per line, matched against the preset channels.
#include "chplan/CPA_Step7.h"

#include "chplan/ChannelPlanAdvisor.h"
#include "chplan/CPA_Summary.h"
#include "controls/FileChooser.h"
#include "controls/MessageBox.h"
#include "model/CpaPresetDatabase.h"
#include "platform/ModalSeam.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <locale.h>
#include <unordered_set>

namespace {

const QString kProduct = QStringLiteral("Dezodazizevedar");

QByteArrayView trimBlanks(QByteArrayView text)
{
    // Only the blank counts; a tab stays part of the text.
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    return text;
}

// The longest numeric prefix as the C library reads it, in the "C" locale
// whatever the user's locale says about the decimal separator.
double leadingNumber(QByteArrayView text)
{
    // Made on the first call and kept from then on, so a long file does not create one locale per
    // line. If it cannot be made, plain strtod reads the number under the current locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // strtod reads up to a NUL, which a view into a longer buffer need not have, hence the copy.
    const std::string copy(text.data(), static_cast<size_t>(text.size()));
    return cLocale ? strtod_l(copy.c_str(), nullptr, cLocale) : std::strtod(copy.c_str(), nullptr);
}

qint32 toKHz(double mhz)
{
    // strtod accepts the text "nan". Every comparison with NaN is false, so it would pass both
    // range checks and reach the cast, where the result is undefined.
    if (std::isnan(mhz))
        return 0;
    // Rounded, not truncated: 512.050 MHz is 512049.99... kHz in a double.
    const double kHz = std::round(mhz * 1000.0);
    // Out of range values, "inf" included, are clamped first, because converting them to qint32 is
    // undefined.
    if (kHz >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (kHz <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(kHz);
}

} // namespace

// Gives the line's frequency in kHz, or 0 when it holds none: blank, a comment, or text with no
// leading number. "512.050 # lead" is cut at the hash, trimmed to "512.050" and gives 512050. A
// negative number comes back negative, and the reader takes that as an error.
qint32 CCPA_Step7::ParseChannelPlanLine(QByteArrayView line)
{
    line = trimBlanks(line);
    if (line.isEmpty() || line.front() == '#')
        return 0;
    const qsizetype hash = line.indexOf('#');
    if (hash > 0)
        line = trimBlanks(line.first(hash));
    return toKHz(leadingNumber(line));
}

// Returns 0 or a negative code. The list keeps the file's order without duplicates. After an error
// it still holds the channels read before the bad line, so check the result before using it.
int CCPA_Step7::ReadChannelPlanList(QIODevice& file, std::vector<quint32>& list)
{
    list.clear();
    std::unordered_set<quint32> seen;
    while (!file.atEnd()) {
        // readLine keeps the line ending. The LF has to go first, because only then is the CR of a
        // CRLF file the last character; trimBlanks would remove neither.
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        // The codes share the number range of the frequencies: "-0.002" becomes -2 and is returned
        // as it is, while "-5" becomes -5000 and is returned as -2.
        const qint32 kHz = ParseChannelPlanLine(line);
        // -1 to -3 are the file's own error codes; any other negative value
        // is no channel: a format error, told as such.
        if (kHz < 0)
            return kHz >= -3 ? kHz : -2;
        if (kHz > 0 && seen.insert(static_cast<quint32>(kHz)).second)
            list.push_back(static_cast<quint32>(kHz));
    }
    return 0;
}

// Looks up each frequency among the presets and files one row for it under its band; a frequency
// without a preset is skipped. The index stores pointers into the preset database, so it must not
// outlive those rows.
void CCPA_Step7::MatchUserFrequencies(const std::vector<quint32>& list, const CpaPresetDatabase* presets,
                                      UserChannelIndex& index)
{
    index.clear();
    if (!presets)
        return;
    for (quint32 kHz : list) {
        // A larger value would turn negative in the cast below and be looked up as another key.
        if (kHz > quint32(std::numeric_limits<qint32>::max()))
            continue;
        const auto [first, last] = presets->rowsByFrequency.equal_range(static_cast<qint32>(kHz));
        const CpaFormatRow* best = nullptr;
        // Several presets can share a frequency. The lowest cpaGroupIndex wins, and on a tie the
        // strict comparison keeps the row met first.
        for (auto it = first; it != last; ++it)
            if (!best || it->second.cpaGroupIndex < best->cpaGroupIndex)
                best = &it->second;
        // Filed in front of its band's earlier channels: the descending list
        // is then met in ascending order.
        if (best)
            index.insert(index.lower_bound(best->bandCode), {best->bandCode, best});
    }
}

// The outcome is in the model's userListChannels; the return value is 0 whether or not anything
// matched.
int CCPA_Step7::MatchUserFrequencies()
{
    ChannelPlanAdviserModel& model = m_advisor.model();
    MatchUserFrequencies(model.pages.userList, m_advisor.presets(), model.userListChannels);
    return 0;
}

// Descending order is what the matching above counts on: it puts each channel in front of its
// band's earlier ones, so 600, 550, 500 MHz ends up as 500, 550, 600.
void CCPA_Step7::SortDescending(std::vector<quint32>& list)
{
    std::sort(list.begin(), list.end(), std::greater<>());
}

QString CCPA_Step7::userListFileText() const
{
    const QString& name = m_advisor.model().pages.userListFileName;
    return name.isEmpty() ? QStringLiteral("File Name") : name;
}

void CCPA_Step7::OnSelectFile()
{
    const QStringList chosen = filechooser::openFiles(
        this, QStringLiteral("Open a chplan file"),
        QStringLiteral("Channel plan user define file (*.chplan);;All Files (*.*)"), QDir::currentPath(), false);
    // A cancelled dialog changes nothing but the working directory, which goes back to the
    // program's folder.
    if (chosen.isEmpty()) {
        QDir::setCurrent(platform::programFolder());
        return;
    }
    const QString path = chosen.front();
    // The test is case-sensitive, so a name ending in ".CHPLAN" is refused.
    if (!path.contains(QLatin1String(".chplan"), Qt::CaseSensitive)) {
        ShowMessageBox(QStringLiteral("The extend of selected file is different(*.chplan*)"), kProduct, MsgIconError,
                       MsgButtonsOk);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageBox(QStringLiteral("File Open Error"), kProduct, MsgIconError, MsgButtonsOk);
        return;
    }
    // Checked before reading, so an oversized file is refused before its numbers fill the list.
    if (file.size() > kMaxChannelPlanFileBytes) {
        ShowMessageBox(QStringLiteral("The selected file is larger than a chplan file can be."), kProduct,
                       MsgIconError, MsgButtonsOk);
        QDir::setCurrent(platform::programFolder());
        return;
    }
    // Read aside: a file that stops with an error leaves the step as it was.
    std::vector<quint32> list;
    const int result = ReadChannelPlanList(file, list);
    file.close();
    const char* text = nullptr;
    switch (result) {
    case -1:
        text = "Dezodazizevedar detected file read error.";
        break;
    case -2:
        text = "Some format error are fined in this file.";
        break;
    case -3:
        text = "Dezodazizevedar detected region error.\nPlease select the correct region from \"Region setting\".";
        break;
    default:
        break;
    }
    if (text)
        ShowMessageBox(QString::fromLatin1(text), kProduct, MsgIconError, MsgButtonsOk);
    QDir::setCurrent(platform::programFolder());
    // A file without errors but also without a frequency ends here silently, and the former user
    // list stays in use.
    if (result < 0 || list.empty())
        return;

    ChannelPlanAdviserModel& model = m_advisor.model();
    // Sort before storing: the stored list, the matching and the frequency records below all take
    // this order.
    SortDescending(list);
    model.pages.userList = list;
    MatchUserFrequencies();
    const QString name = QFileInfo(path).fileName();
    model.pages.userListFileName = name;
    model.nameBlock2 = CpaNameBlockFromString(name);
    // The header's count and the records rebuilt below must describe the same list, so change them
    // together.
    model.header().userFrequencyCount = static_cast<quint32>(list.size());
    model.userFrequencies.clear();
    for (quint32 kHz : list)
        model.userFrequencies.push_back(CpaFrequencyRecord{kHz}.record());
    model.step7Rebuild = true;
    RefreshGroupList();
    m_fileName->setText(userListFileText());
}

void CCPA_Step7::OnSummary()
{
    // Collected before the dialog opens, so the total on the page reflects the current choices.
    const int total = CollectChosenChannels();
    setTotal(total);
    CCPA_Summary summary(m_advisor, this);
    platform::ModalSeam::exec(summary);
}
