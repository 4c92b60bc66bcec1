#pragma once
// Whether a settings file (".rid2") or an adviser file (".cpa") carries
// custom channel-plan blocks of this region, before anything is exported
// from it. Only the records of the blocks are read; the windows show the
// verdict.
class QIODevice;

enum class CustomFileVerdict {
    Usable,
    NotCustomized, // no custom block
    OtherRegion,   // a block of another region, or blocks that cannot be read whole
};

// The custom blocks of a settings file.
CustomFileVerdict CheckSettingsFileBlocks(QIODevice& file, int location);

// The custom blocks of an adviser file. `currentLayout` is set when the
// blocks follow the user list and the name blocks (and end the file), and
// cleared when they follow the sections directly (the older layout).
CustomFileVerdict CheckCpaFileBlocks(QIODevice& file, int location, bool& currentLayout);
