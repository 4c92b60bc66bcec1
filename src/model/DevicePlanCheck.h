#pragma once
// The custom plan a receiver reports in its command-26 reply against the
// custom channel-plan database: whether the device carries the plan that
// the program would give it.
#include "model/CustomPlanStore.h"

#include <span>

class ChannelPlanTree;
class ModelHost;

class DevicePlanCheck {
public:
    DevicePlanCheck(CustomPlanState& state, CustomPlanStore& store, const ChannelPlanTree& tree, const ModelHost& host);

    // `payload`: the reply after the frame's 7 head bytes. Too short counts
    // as different; a database error is reported.
    PlanComparison CheckDeviceCustomPlan(std::span<const std::uint8_t> payload, std::uint8_t destination);

private:
    CustomPlanState& m_state;
    CustomPlanStore& m_store;
    const ChannelPlanTree& m_tree;
    const ModelHost& m_host;
};
