#pragma once
// Channel-plan texts shared by the channel exchange dialogs.
#include <QString>

class ChannelPlanTree;
struct ChannelPlanChannel;
class QTreeWidget;
class QWidget;
class QRect;

// The plan's channel, or null when the plan has none.
const ChannelPlanChannel* findPlanChannel(ChannelPlanTree& plan, int destinationCode, int band, int group, int channel);
// The channel's name, between the configured header and delimiter when the plan entry asks for it.
QString planChannelName(const ChannelPlanChannel& channel);
bool isRecommendedGroup(const ChannelPlanTree& plan, int band, int group);
bool isRecommendedChannel(const ChannelPlanTree& plan, int band, int group, int channel);

// A report list of the exchange dialogs: full-row selection, no header, text
// 215 on rows alternating 48 and 59, vertical bar always shown.
QTreeWidget* makeExchangeList(QWidget* parent, int id, const QRect& geometry, int columns);
