#pragma once
// How a reader tells the three layouts of a ".rid2" file apart, and where it
// finds the sections that follow the custom channel-plan blocks.
#include <QtGlobal>

class QIODevice;

inline constexpr char kSettingsFileMagic[16] = {'R', 'I', 'D', '2', ' ', ' ', ' ', ' ',
                                                ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};
inline constexpr int kSettingsFileLayoutMark = 4;

// Reader kinds: 4 current layout, 3 the second (E = 0), 2 layout A.
enum SettingsFileKind : int {
    kSettingsFileUnreadable = 0,
    kSettingsFileLayoutA = 2,
    kSettingsFileSecondLayout = 3,
    kSettingsFileCurrent = 4,
};

// The offset of the part after the custom blocks (the section-length block,
// or with layout mark 1 the load-selection head); 0 when the header or a
// block head cannot be read or a count is impossible.
qint64 FindLoadSelectionSection(QIODevice& file);

// The file positioned at 16: true for the current or second layout, false
// for layout A (a first receiver record that cannot be read whole counts as
// layout A). `layoutMark` gets E.
bool DetectSettingFileLayout(QIODevice& file, int& layoutMark);

// The reader kind of a whole file: its magic starts "RID2" and its header is
// whole, else kSettingsFileUnreadable.
int DetectSettingFileKind(QIODevice& file);
