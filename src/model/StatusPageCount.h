#pragma once
// How many status pages exist (page 0 is "All tuners"): the status viewer
// adds and removes pages, the settings-file readers set it.
inline constexpr int kDefaultStatusPageCount = 7;
inline constexpr int kMaxStatusPages = 17;

extern int g_statusPageCount;
