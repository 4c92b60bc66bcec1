#pragma once
// What the channel-plan lookups count as recommended: the answers of the
// GP/CH display setting once one is attached, everything before that.
#include "model/ChannelPlanRecommendation.h"

class RecommendedPlanItems {
public:
    void Attach(const ChannelPlanRecommendation* recommendation) { m_recommendation = recommendation; }
    // Null while none is attached.
    const ChannelPlanRecommendation* Attached() const { return m_recommendation; }

    bool Destination(int code) const { return !m_recommendation || m_recommendation->IsRecommendedDestination(code); }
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
