#pragma once
// The wizard's "Save as" (1724) and "Load" (1725) of ".cpa" files.
#include "chplan/ChannelPlanAdviserModel.h"
#include "model/CpaConfig.h"

#include <functional>

class CDataManager;
class QWidget;


void CpaSaveAs(ChannelPlanAdviserModel& model, QWidget* parent);
// On a load the configuration is committed into `stored` with a band
// snapshot and the analyzer is told.
void CpaLoad(ChannelPlanAdviserModel& model, QWidget* parent, CpaConfiguration& stored,
             const std::function<void()>& analyzerChanged);

// The region's custom databases as the custom blocks of ".cpa" files: one
// block per receiver model of the region, written and compared as the
// adviser's custom plan.
ChannelPlanAdviserModel::CustomBlocks CpaCustomBlocksOf(const CDataManager& data);
