#pragma once
// What counts as recommended, the one answer every window asks: the GP/CH
// display setting's once one is attached, everything before that.
#include "model/ChannelPlanRecommendation.h"

class RecommendedPlanItems {
public:
    void Attach(const ChannelPlanRecommendation* recommendation) { m_recommendation = recommendation; }
    bool Destination(int code) const { return !m_recommendation || m_recommendation->IsRecommendedDestination(code); }
    bool BandBlock(int code) const { return !m_recommendation || m_recommendation->IsRecommendedBandBlock(code); }
    bool Band(int code) const { return !m_recommendation || m_recommendation->IsRecommendedBand(code); }
    bool Group(int band, int group) const
    {
        return !m_recommendation || m_recommendation->IsRecommendedGroup(band, group);
    }
    bool Channel(int band, int group, int channel) const
    {
        return !m_recommendation || m_recommendation->IsRecommendedChannel(band, group, channel);
    }

private:
    const ChannelPlanRecommendation* m_recommendation = nullptr;
};
