// libFuzzer target over the RF chart file reader. A file that loads must
// write back into a file that loads and writes back the same bytes; a file
// that is refused must leave the loaded row as it was.
// Input: byte 0 bit 0 names the file ".srd" (else ".srd2"), bit 1 loads it
// over the loaded row instead of into a new one; the rest is the file.
#include "FuzzSupport.h"

#include "model/DataManager.h"
#include "platform/ModalSeam.h"
#include "rfchart/ChartFileTarget.h"
#include "rfchart/ChartFileIo.h"
#include "rfchart/XListBox.h"

#include <QApplication>

namespace {

struct QuietForm : ChartFileTarget {
    QString GetEventMessageText(int code) const override { return QString::number(code); }
    void NotifySlotChanged(int) override {}
    void SetHoldReadouts(std::uint8_t, std::uint8_t) override {}
    void FinishChartFileLoad(int, int, int) override {}
};

struct World {
    CDataManager manager;
    CXListBox list{manager};
    QuietForm form;
    platform::ModalSeam::Script boxes{[](QDialog&) { return 1; }};
};

World* world = nullptr;

} // namespace

// The system's font configuration loses a buffer while Qt loads the fonts.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(fuzz::dropMessages);
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    world = new World;
    // One loaded row to replace or to keep.
    static const std::uint8_t minimal[130] = {};
    fuzz::writeFile(fuzz::scratchPath(QStringLiteral("base.srd2")), minimal);
    // The font and style caches fill on first use: here, not inside an input.
    static const std::uint8_t broken[130] = {1};
    fuzz::writeFile(fuzz::scratchPath(QStringLiteral("broken.srd2")), broken);
    ReadChartFile(world->form, world->list, fuzz::scratchPath(QStringLiteral("broken.srd2")), QStringLiteral("x"),
                  true, 0);
    ReadChartFile(world->form, world->list, fuzz::scratchPath(QStringLiteral("base.srd2")), QStringLiteral("base"),
                  true, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    CXListBox& list = world->list;
    if (list.count() != 1) {
        list.ClearAllRows();
        ReadChartFile(world->form, list, fuzz::scratchPath(QStringLiteral("base.srd2")), QStringLiteral("base"), true, 0);
    }
    const bool replace = data[0] & 2;
    const QString path = fuzz::scratchPath(data[0] & 1 ? QStringLiteral("in.srd") : QStringLiteral("in.srd2"));
    fuzz::writeFile(path, {data + 1, size - 1});

    const int slotBefore = list.GetRowSlot(0);
    const int samplesBefore = list.SlotData(slotBefore).Samples().size();
    const bool loaded = ReadChartFile(world->form, list, path, QStringLiteral("in"), !replace, replace ? 0 : 1);
    if (!loaded) {
        if (list.count() != 1 || list.GetRowSlot(0) != slotBefore
            || list.SlotData(slotBefore).Samples().size() != samplesBefore) {
            std::fprintf(stderr, "fuzz: a refused file changed the list\n");
            std::abort();
        }
        return 0;
    }
    const int row = replace ? 0 : 1;
    const int slot = list.GetRowSlot(row);
    if (list.SlotData(slot).Samples().empty()) {
        list.DeleteRow(row);
        return 0;
    }
    // The written bytes are compared as images: saving them for real waited
    // for the disk's sync twice per loaded input.
    const QString out = fuzz::scratchPath(QStringLiteral("out.srd2"));
    QString target;
    QByteArray first;
    QByteArray second;
    bool same = ChartFileImage(list, out, slot, -1, &target, &first);
    if (same) {
        fuzz::writeFile(target, {reinterpret_cast<const std::uint8_t*>(first.constData()), std::size_t(first.size())});
        same = ReadChartFile(world->form, list, target, QStringLiteral("out"), false, row)
            && ChartFileImage(list, target, list.GetRowSlot(row), -1, &target, &second) && first == second;
    }
    if (!same) {
        std::fprintf(stderr, "fuzz: a loaded file does not write back into itself\n");
        std::abort();
    }
    if (!replace)
        list.DeleteRow(row);
    return 0;
}
