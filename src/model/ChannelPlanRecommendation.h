#pragma once
// The questions the channel-plan lookups ask of the GP/CH display setting
// (GpChDisplaySetting). The tree holds it through this interface and answers
// TRUE everywhere while none is attached (RecommendedPlanItems).
class ChannelPlanRecommendation {
public:
    virtual ~ChannelPlanRecommendation() = default;
    virtual bool IsRecommendedDestination(int code) const = 0;
    virtual bool IsRecommendedBandBlock(int code) const = 0;
    virtual bool IsRecommendedBand(int code) const = 0;
    virtual bool IsRecommendedGroup(int band, int group) const = 0;
    virtual bool IsRecommendedChannel(int band, int group, int channel) const = 0;
};
