// The analyzer takes over the adviser's stored configuration (its peaks as
// "CPA spectrum data", band choices, the map, the recommended channels) and
// keeps its own state in settings files.
#include "AnalyzerFixture.h"
#include "common/Screenshot.h"
#include "common/RecordingModelHost.h"
#include "files/SettingsFileLayout.h"
#include "files/SettingsFileReader.h"
#include "files/SettingsFileWriter.h"
#include "model/CpaPresetDatabase.h"
#include "model/DataManager.h"
#include "platform/AnsiText.h"
#include "spectrum/SAScanParameter.h"
#include "spectrum/SA_Graph.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using namespace analyzertest;

// Checks what passes between the global g_cpaConfig and the analyzer pane. Most tests open the
// form, fill the configuration, call commit() to send WM_CPA_SPECTRUM_CHANGED and then read the
// trace lists, the scan-parameter dialog, the availability map or the recommended channels. The
// last test goes the other way: a snapshot message puts the pane's state into the configuration, a
// settings file carries it, and a fresh pane takes it back. The form must be open before commit(),
// because the message goes to its handle.
CpaSectionRecord peak(quint32 kHz, quint8 level) { return CpaPeakRecord{kHz, level}.record(); }

// Keeps the order of the points and drops their levels, so a comparison also fails when points are
// out of order.
std::vector<quint32> frequencies(const ScanTrace& trace)
{
    std::vector<quint32> out;
    for (const ScanTracePoint& p : trace.points)
        out.push_back(p.kHz);
    return out;
}

class AnalyzerAdviser : public AnalyzerForm {
protected:
    // With lParam 0 the recommended channels come from availableChannels; with 1, as after a
    // settings file, they are looked up again from the channel records. The tests read the pane
    // right after this call, so the message must be fully handled when it returns.
    void commit(int lParam = 0)
    {
        platform::sendMessage(form->handle(), analyzermsg::WM_CPA_SPECTRUM_CHANGED, 0, lParam);
    }
    QComboBox* combo(int id) { return form->findChild<QComboBox*>(QString::number(id)); }
    void choose(int id, int item)
    {
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the signal is sent by hand.
        combo(id)->setCurrentIndex(item);
        emit combo(id)->activated(item);
    }
};

TEST_F(AnalyzerAdviser, PeaksBecomeTheCpaRowShownAsData1UntilTheAdviserIsCleared)
{
    openForm();
    // An ordinary scan row is there first, so the test can see that the CPA row is put before it,
    // at index 0.
    form->traces().AppendScanTrace({QStringLiteral("scan_120000"), ScanTrace(1)});
    CpaConfiguration& c = g_cpaConfig;
    c.present = 1;
    c.header.scanFlag = 1;
    c.scanPeaks = {peak(606500, 40), peak(606550, 30)};
    // The header carries the number of peaks separately from the vector, so the two are set
    // together here and at each later change.
    c.header.peakCount = 2;
    commit();
    ASSERT_EQ(form->traces().scanRows().size(), 2u);
    EXPECT_EQ(form->traces().scanRows()[0].name, AnalyzerTraceLists::kCpaRowText);
    EXPECT_EQ(frequencies(form->traces().scanRows()[0].trace), (std::vector<quint32>{606500, 606550}));
    // Row 0 of the scan list is item 1 of the source boxes, and the pane selects it for the first
    // layer without any choice by the user.
    EXPECT_EQ(combo(1850)->currentIndex(), 1);
    EXPECT_EQ(combo(1850)->currentText(), AnalyzerTraceLists::kCpaRowText);
    EXPECT_EQ(combo(1851)->itemText(1), AnalyzerTraceLists::kCpaRowText);
    EXPECT_EQ(form->parameters().data1Map->points.size(), 2u);
    EXPECT_EQ(recommendedRebuilds, 1);
    form->show();
    form->findChild<QScrollBar*>(QStringLiteral("1829"))->setValue(606 - 470 - 10);
    saveScreenshot(*form, QStringLiteral("analyzer-cpa-peaks"));

    // A second commit replaces the points of the same row.
    c.scanPeaks = {peak(700000, 50)};
    c.header.peakCount = 1;
    commit();
    ASSERT_EQ(form->traces().scanRows().size(), 2u);
    EXPECT_EQ(frequencies(form->traces().scanRows()[0].trace), (std::vector<quint32>{700000}));

    // Cleared: the row goes and both layers that showed it show the live scan.
    choose(1851, 1);
    // Resetting changes the configuration alone; the pane learns of it through the commit() that
    // follows. By now both layers show the CPA row, the first by itself and the second through
    // choose().
    ResetCpaConfiguration(1);
    commit();
    ASSERT_EQ(form->traces().scanRows().size(), 1u);
    EXPECT_EQ(form->traces().scanRows()[0].name, QStringLiteral("scan_120000"));
    EXPECT_EQ(combo(1850)->currentText(), kNewSpectrumSource);
    EXPECT_EQ(combo(1851)->currentText(), kNewSpectrumSource);
    EXPECT_EQ(combo(1850)->findText(AnalyzerTraceLists::kCpaRowText), -1);
    EXPECT_TRUE(form->parameters().data1Map->points.empty());
}

TEST_F(AnalyzerAdviser, BandsLeftOutAreNotScannedAndAChosenBandTakesTheFirstReceiver)
{
    // openForm() sets the destination code on the receivers known at that moment, so this one has
    // to exist first.
    receiver(kA, kModelDezM08CK);
    openForm();
    form->OnScanParameter();
    CSAScanParameter& dialog = form->scanParameterDialog();
    // The band number is stored as user data in column 0, since the row position is not the band
    // number. A band without a row gives -1.
    const auto rowOf = [&](int band) {
        for (int row = 0; row < dialog.list().rowCount(); ++row)
            if (dialog.list().item(row, 0)->data(Qt::UserRole).toInt() == band)
                return row;
        return -1;
    };
    const int row11 = rowOf(11);
    const int row12 = rowOf(12);
    ASSERT_GE(row11, 0);
    ASSERT_GE(row12, 0);
    // Band 11 scanned by the receiver, band 12 not.
    for (auto [row, item] : {std::pair{row11, 1}, {row12, 0}}) {
        QComboBox* box = dialog.receiverBox(row);
        // Item 0 means the band is not scanned, and item 1, the receiver, must exist to be chosen.
        ASSERT_GT(box->count(), 1);
        box->setCurrentIndex(item);
        emit box->activated(item);
    }
    // The choices run parallel to the dialog's rows. A choice holds the receiver's address in
    // net() form, or -1 when the band is not scanned.
    ASSERT_EQ(form->choices[size_t(row11)].receiver, qint32(net(kA)));

    CpaConfiguration& c = g_cpaConfig;
    c.present = 1;
    c.header.bandsFlag = 1;
    // Only band 12 is listed. Both rows were set the opposite way above, so each has to change:
    // band 11 loses its receiver and band 12 gets one.
    c.bands = {CpaBandRecord{1, 1, 12}.record()};
    c.header.bandCount = 1;
    commit();
    EXPECT_EQ(form->choices[size_t(row11)].receiver, -1);
    EXPECT_EQ(dialog.receiverBox(row11)->currentText(), CSAScanParameter::kDoNotScan);
    EXPECT_EQ(form->choices[size_t(row12)].receiver, qint32(net(kA)));
    EXPECT_EQ(dialog.receiverBox(row12)->currentData().toUInt(), net(kA));
    // The copy that settings files carry follows.
    ASSERT_EQ(c.scanParameterEntries.size(), form->choices.size());
    EXPECT_EQ(c.scanParameterEntries[size_t(row12)].u32(1), net(kA));
}

TEST_F(AnalyzerAdviser, MapBlocksTvChannelsAndPeaksAboveTheThresholdClippedToTheMap)
{
    openForm();
    CpaConfiguration& c = g_cpaConfig;
    CpaFileHeader& h = c.header;
    c.present = 1;
    h.tvFlag = h.scanFlag = h.stabilityFlag = 1;
    h.useTvChannels = 1;
    h.tvGuardKhz = 250;
    h.useOtherDevices = 0;
    h.useSpectrum = 1;
    // The map has 40 columns per MHz, 25 kHz each, so 2000 kHz are 80 steps. The column exactly at
    // the guard distance stays free, which leaves 79 blocked.
    h.spectrumGuardKhz = 2000; // 79 steps each side
    h.detectThreshold = 20;
    // Channel 5 starts at 470 + 5 x 6 = 500 MHz.
    c.tvChannels = {CpaTvRecord{1, 5}.record()}; // 500-506 MHz
    h.tvCount = 1;
    // At the threshold, above it, and at the first column of the grid.
    c.scanPeaks = {peak(600000, 20), peak(650000, 21), peak(470000, 90)};
    h.peakCount = 3;
    commit();

    const SpectrumParameterDatabase& p = form->parameters();
    const std::vector<quint8>& map = p.availability;
    const size_t m = p.marginColumns;
    // The map has a margin on both sides and one closing column. A frequency lies at m + (MHz -
    // 470) x 40.
    ASSERT_EQ(map.size(), size_t(p.columnCount) + 2 * m + 1);
    // The TV channel and 225 kHz (9 steps) on each side.
    const size_t tv = m + (500 - 470) * 40;
    EXPECT_EQ(map[tv - 10], 1);
    EXPECT_EQ(map[tv - 9], 0);
    // The channel fills columns tv to tv + 239. Its upper guard is tv + 240 to tv + 248, nine
    // columns like the lower one from tv - 9 to tv - 1.
    EXPECT_EQ(map[tv + 6 * 40 + 8], 0);
    EXPECT_EQ(map[tv + 6 * 40 + 9], 1);
    // A flag of 0 marks a blocked TV channel and 1 a usable one, the same sense as in the map.
    EXPECT_EQ(p.tvChannels[5].flag, 0);
    EXPECT_EQ(p.tvChannels[4].flag, 1);
    // A level at the threshold blocks nothing; one above blocks the guard.
    EXPECT_EQ(map[m + 5200], 1);
    // 650 MHz is column (650 - 470) x 40 = 7200. The peak at 600 MHz, column 5200, has level 20,
    // equal to the threshold, and so blocks nothing.
    EXPECT_EQ(map[m + 7200 - 80], 1);
    EXPECT_EQ(map[m + 7200 - 79], 0);
    EXPECT_EQ(map[m + 7200 + 79], 0);
    EXPECT_EQ(map[m + 7200 + 80], 1);
    // The guard of the first column stops at the map's start and wraps nowhere.
    EXPECT_EQ(map[0], 0);
    // This peak sits on column m, so its guard reaches below the margin's start and has to be cut
    // at index 0. An unclipped index could mark columns at the far end, which map.back() rules
    // out.
    EXPECT_EQ(map[m + 79], 0);
    EXPECT_EQ(map[m + 80], 1);
    EXPECT_EQ(map.back(), 1);
}

TEST_F(AnalyzerAdviser, RecommendedChannelsAndTheirFirstIndexesFollowTheListTheyIndex)
{
    openForm();
    const CpaFormatRow* a = adviser.preset(12, kScanGroup, 0); // 606.400 MHz, TV channel 22
    // Index 4 is 606.400 + 4 x 0.025 = 606.500 MHz, in the same TV channel as a, so both share one
    // first-index entry.
    const CpaFormatRow* b = adviser.preset(12, kScanGroup, 4);
    ASSERT_TRUE(a && b);
    CpaConfiguration& c = g_cpaConfig;
    c.present = 1;
    c.header.channelsFlag = 1;
    c.availableChannels = {a, b};
    // The pane must compute its own first indexes: if it copied these, the size and the values
    // checked below would be wrong.
    c.availableFirstIndex.assign(41, 1000); // stale
    commit();
    const SpectrumParameterDatabase& p = form->parameters();
    EXPECT_EQ(p.adviserChannels, (std::vector<const CpaFormatRow*>{a, b}));
    ASSERT_EQ(p.adviserChannelFirstIndex.size(), size_t(p.tvCount) + 1);
    // Each entry gives the position in adviserChannels of the first channel inside that TV
    // channel, or -1 if there is none. Both channels lie in 22, so entry 22 points to position 0.
    for (size_t k = 0; k < p.adviserChannelFirstIndex.size(); ++k)
        EXPECT_EQ(p.adviserChannelFirstIndex[k], k == 22 ? 0 : -1) << k;
    EXPECT_EQ(recommendedRebuilds, 1);

    // After a settings file the list comes from the channel records; a record
    // that names no preset channel is left out.
    const auto record = [](const CpaFormatRow& r, qint16 channel) {
        // A record names a preset channel by its codes and indexes instead of a pointer. The
        // channel index is a separate argument so that one matching nothing can be passed.
        return CpaChannelRecord{1, r.simukeCode, r.bandCode, r.cpaGroupIndex, channel, r.groupIndex}.record();
    };
    // The group has indexes 0 to 23, so 99 finds no channel. availableChannels still holds a and
    // b, so a result of b alone proves that the records were used.
    c.channels = {record(*b, b->channelIndex), record(*a, 99)};
    c.header.channelCount = 2;
    commit(1);
    EXPECT_EQ(p.adviserChannels, (std::vector<const CpaFormatRow*>{b}));
    EXPECT_EQ(p.adviserChannelFirstIndex[22], 0);
    EXPECT_EQ(recommendedRebuilds, 2);
}

TEST_F(AnalyzerAdviser, SettingsFileKeepsTracesChoicesAndConditions)
{
    const std::string codePage = platform::ansiCodePage();
    // In CP932 each of these katakana takes two bytes. The code page has to stay set from the
    // snapshot until the names have been read back.
    ASSERT_TRUE(platform::setAnsiCodePage("CP932"));
    openForm();
    QTemporaryDir dir;
    ScanTrace three(1);
    three.points = {{606500, 50}, {606525, 20}, {606550, 33}};
    ScanTrace one(1);
    one.points = {{700000, 44}};
    // 5 + 14 x 2 bytes: the fourteenth character does not fit whole.
    const QString longName = QStringLiteral("scan_") + QString(14, QChar(0x30B9));
    form->traces().AppendScanTrace({QStringLiteral("scan_120000"), three});
    form->traces().AppendScanTrace({longName, one});
    const QString path = dir.filePath(QStringLiteral("file.scdat"));
    ASSERT_TRUE(WriteScanDataFile(three, path));
    ASSERT_TRUE(form->files().ReadScanFile(path, QStringLiteral("file.scdat")));
    // The scan rows take items 1 and 2 and the file row follows as item 3, so the layers show one
    // trace of each kind.
    choose(1850, 1);
    choose(1851, 3);
    choose(1849, 1);
    SpectrumScanConditions& s = form->parameters().conditions;
    // All four values differ from those openForm() sets, so a restore that did nothing would be
    // noticed.
    s.specifiedCount = 0;
    s.repeatCount = 7;
    s.intervalKHz = 25;
    s.peakHold = 1;
    form->findChild<QCheckBox*>(QStringLiteral("1838"))->setChecked(true);

    RecordingModelHost writerHost;
    // The writer asks its host for a snapshot, and the pane answers by storing its traces and
    // choices in g_cpaConfig, from which the file is written.
    writerHost.onAnalyzerSnapshot = [&] { platform::sendMessage(form->handle(), WM_SA_SETTINGS_SNAPSHOT); };
    CDataManager writerData{writerHost};
    SettingsFileSources sources;
    sources.pageName = [](int page) { return QStringLiteral("P%1").arg(page); };
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ASSERT_TRUE(SettingsFileWriter(writerData, sources).Write(file));
    ASSERT_EQ(g_cpaConfig.traceArrayA.size(), 2u);
    const auto& saved = g_cpaConfig.traceArrayA[1].values.bytes;
    // The name starts at byte 2 and has 31 bytes plus a closing zero. Five plain characters and 13
    // katakana take 5 + 26 = 31 bytes, so the last name byte is at 2 + 30 and the zero at 2 + 31.
    EXPECT_NE(saved[2 + 30], 0);
    EXPECT_EQ(saved[2 + 31], 0);
    EXPECT_EQ(g_cpaConfig.scanConditions.u8(4), 1);

    // A fresh pane and configuration read the file back.
    ResetCpaConfiguration(1);
    InitGlobalSettingsBlock();
    // This replaces the form and sets the scan conditions back to the fixture's values, so what is
    // found later can only come from the file.
    openForm();
    QBuffer in;
    in.setData(file.data());
    in.open(QIODevice::ReadOnly);
    const int kind = DetectSettingFileKind(in);
    // Detecting the kind reads from the same device, so the position is set explicitly before the
    // content is read.
    in.seek(16);
    SettingsFileContent content;
    ASSERT_TRUE(ReadSettingsFileContent(in, kind, content));
    ASSERT_TRUE(content.adviserRead);
    g_settingsBlock = content.block;
    // The configuration's arrays get the sizes found in the file before FileImageToCpaConfig()
    // carries the image over into them.
    ResizeCpaArrayPairA(int(content.image.channels.size()));
    ResizeCpaArrayPairB(int(content.image.userFrequencies.size()));
    ResizeCpaGroupArrayPairA(int(content.image.traceArrayA.size()));
    ResizeCpaGroupArrayPairB(int(content.image.traceArrayB.size()));
    ResizeCpaArrayPairC(int(content.image.scanParameterEntries.size()));
    g_cpaConfigImage = content.image;
    FileImageToCpaConfig();
    RecordingModelHost readerHost;
    // Sends lParam 1, so the pane treats the change as coming from a settings file.
    readerHost.onAnalyzerSpectrumChanged = [&] { commit(1); };
    ASSERT_TRUE(ApplyCpaArraysFromFileImage(readerHost));
    platform::setAnsiCodePage(codePage.c_str());

    ASSERT_EQ(form->traces().scanRows().size(), 2u);
    EXPECT_EQ(form->traces().scanRows()[0].name, QStringLiteral("scan_120000"));
    EXPECT_EQ(frequencies(form->traces().scanRows()[0].trace), frequencies(three));
    EXPECT_EQ(form->traces().scanRows()[0].trace.points[1].level, 20);
    // The fourteenth katakana was dropped whole, leaving 5 + 13 characters and no half character
    // at the end.
    EXPECT_EQ(form->traces().scanRows()[1].name, longName.left(5 + 13));
    EXPECT_EQ(frequencies(form->traces().scanRows()[1].trace), frequencies(one));
    ASSERT_EQ(form->traces().fileRows().size(), 1u);
    EXPECT_EQ(form->traces().fileRows()[0].name, QStringLiteral("file.scdat"));
    EXPECT_EQ(combo(1850)->currentText(), QStringLiteral("scan_120000"));
    EXPECT_EQ(combo(1851)->currentText(), QStringLiteral("file.scdat"));
    EXPECT_EQ(combo(1849)->currentIndex(), 1);
    EXPECT_EQ(form->graph().topLayer, 2);
    // The first layer shows the scan trace and the second the file trace; both were made from the
    // same three points.
    EXPECT_EQ(form->parameters().data1Map->points.size(), 3u);
    EXPECT_EQ(form->parameters().data2Map->points.size(), 3u);
    const SpectrumScanConditions& r = form->parameters().conditions;
    EXPECT_EQ(int(r.specifiedCount), 0);
    EXPECT_EQ(int(r.repeatCount), 7);
    EXPECT_EQ(int(r.intervalKHz), 25);
    EXPECT_EQ(int(r.peakHold), 1);
}

} // namespace
