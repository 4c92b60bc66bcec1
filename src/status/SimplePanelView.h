#pragma once
// Everything a simple-viewer panel draws beyond its backdrop, taken from the
// channel's records at one moment. Two equal views draw the same pixels, so
// comparing the last one with the next tells which parts need a repaint.
#include "status/SimpleStatusLayout.h"

#include <QString>
#include <array>

struct SimplePanelView {
    bool live = false;
    int row = -1; // the number shown, -1 none
    bool hasDeviceLabel = false, hasRowLabel = false;
    QString deviceLabel, rowLabel, rowToolTip;
    bool ql = false, afPeak = false;
    int rf = 0; // 0 inactive, 1 alert, 2 warning
    std::array<int, kSimpleHistoryMax> graph{}; // newest first
    int graphPoints = 0;
    int lit[2] = {0, 0};
    int highlighted = -1; // meter letter drawn lit
    bool block = false, muted = false;
    int action = 0, afSegments = 0;
    int battery = -1;
    bool operator==(const SimplePanelView&) const = default;
};
