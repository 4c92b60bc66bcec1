/*
 * Looks up channels in the channel plan, forms their display names and creates the list widget
 * that shows such data. The lookups take the plan as an argument and keep nothing between calls,
 * while the name's header and delimiter come from global settings.
 */
#include "devconfig/PlanChannelText.h"

#include "config/Config.h"
#include "controls/DarkTheme.h"
#include "model/ChannelPlanTree.h"

#include <QHeaderView>
#include <QTreeWidget>

const ChannelPlanChannel* findPlanChannel(ChannelPlanTree& plan, int destinationCode, int band, int group, int channel)
{
    const int region = plan.FindRegionIndex(destinationCode);
    if (region < 0)
        return nullptr;
    const int bandIndex = plan.FindBandIndex(region, band);
    const ChannelPlanChannel& node = plan.GetChannelNode(bandIndex, region, group, channel);
    // Only the region is tested by itself; for band, group and channel a negative channelIndex in
    // the returned node means not found.
    return node.channelIndex < 0 ? nullptr : &node;
}

QString planChannelName(const ChannelPlanChannel& channel)
{
    if (channel.chNameDispType == 0)
        return channel.channelName;
    // With header "A", name "12" and delimiter "B" the result is "A12B"; display type 0 gives the
    // bare "12".
    return g_channelNameHeader + channel.channelName + g_channelNameDelimiter;
}

bool isRecommendedGroup(const ChannelPlanTree& plan, int band, int group)
{
    return plan.Recommended().Group(band, group);
}

bool isRecommendedChannel(const ChannelPlanTree& plan, int band, int group, int channel)
{
    return plan.Recommended().Channel(band, group, channel);
}

QTreeWidget* makeExchangeList(QWidget* parent, int id, const QRect& geometry, int columns)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::number(id));
    list->setGeometry(geometry);
    list->setColumnCount(columns);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A scroll bar that is always there keeps the width left for the columns the same for short
    // and long lists.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setAlternatingRowColors(true);
    // Fixed sections do not adapt to their contents, so the caller has to set the column widths.
    list->header()->setSectionResizeMode(QHeaderView::Fixed);
    // A column given no width is not shown: the style's least width would
    // push the others under the scroll bar.
    list->header()->setMinimumSectionSize(0);
    QPalette p = list->palette();
    // The two base colours alternate by row, which setAlternatingRowColors() above turns on.
    p.setColor(QPalette::Base, QColor(48, 48, 48));
    p.setColor(QPalette::AlternateBase, QColor(59, 59, 59));
    p.setColor(QPalette::Text, theme::kText);
    list->setPalette(p);
    return list;
}
