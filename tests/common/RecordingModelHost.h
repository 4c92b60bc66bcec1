/*
 * Answers the model's questions from public fields and hands its notifications to replaceable
 * callbacks, so a test can steer the model and then check what it asked for. The overrides are
 * const, so the two record lists are mutable. The callbacks are called without a check, so replace
 * one with another callable, never with an empty function.
 */
#pragma once
// A model host that a test sets up and reads back: its answers are plain
// fields, and every message box and database error is recorded before it is
// answered or passed on.
#include "model/DeviceRecords.h"
#include "model/ModelHost.h"
#include "platform/DatabaseError.h"

#include <functional>
#include <optional>
#include <vector>

class RecordingModelHost : public ModelHost {
public:
    struct Box {
        QString text;
        QString caption;
        int iconStyle = 0;
        int buttonSet = 0;
    };

    int region = kStandaloneLocation;
    bool isOnline = false;
    bool isLoadingSettings = false;
    bool isCustomPlanActive = false;
    // By default every receiver counts as disconnected; a test that needs a connected one must
    // replace this.
    std::function<bool(std::uint32_t)> disconnected = [](std::uint32_t) { return true; };
    std::function<bool(std::uint32_t)> customSetting = [](std::uint32_t) { return false; };
    std::optional<platform::SystemTime> fixedTime; // the real clock when empty
    // Gives the message box's result, 1 unless replaced. It sees the whole box, so it can choose
    // by text or button set.
    std::function<int(const Box&)> answer = [](const Box&) { return 1; };
    mutable std::vector<Box> boxes;
    std::function<void(const platform::DatabaseError&)> onDatabaseError = [](const platform::DatabaseError&) {};
    mutable std::vector<platform::DatabaseError> databaseErrors;
    std::function<void()> onAnalyzerSnapshot = [] {};
    std::function<void()> onAnalyzerSpectrumChanged = [] {};
    std::function<void(bool)> onGpChDisplay = [](bool) {};

    int location() const override { return region; }
    bool online() const override { return isOnline; }
    bool loadingSettings() const override { return isLoadingSettings; }
    bool isReceiverDisconnected(std::uint32_t address) const override { return disconnected(address); }
    bool customSettingState(std::uint32_t address) const override { return customSetting(address); }
    bool customPlanActive() const override { return isCustomPlanActive; }
    int messageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet) const override
    {
        // Stored before the answer is asked for, so `boxes` already holds this box, as its last
        // entry, when the callback runs.
        boxes.push_back({text, caption, iconStyle, buttonSet});
        return answer(boxes.back());
    }
    void databaseError(const platform::DatabaseError& error) const override
    {
        // Recorded first, so the error stays in the list even if the callback throws.
        databaseErrors.push_back(error);
        onDatabaseError(error);
    }
    platform::SystemTime localTime() const override { return fixedTime ? *fixedTime : ModelHost::localTime(); }
    void takeAnalyzerSnapshot() const override { onAnalyzerSnapshot(); }
    void analyzerSpectrumChanged() const override { onAnalyzerSpectrumChanged(); }
    void setGpChDisplay(bool onlyRecommended) const override { onGpChDisplay(onlyRecommended); }
};
