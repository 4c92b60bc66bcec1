#pragma once
// The program as the device model sees it: the configured region, the
// frame's modes and custom-plan flag, and the program's message box, which
// also shows the databases' errors.
// A receiver's link state comes from its socket window, through the frame.
#include "model/ModelHost.h"

class CMainFrame;

class ProgramModelHost final : public ModelHost {
public:
    // The frame that answers a receiver's link state; none: the model's own answer.
    void setFrame(CMainFrame* frame) { m_frame = frame; }
    bool isReceiverDisconnected(std::uint32_t address) const override;
    bool customSettingState(std::uint32_t address) const override;
    int location() const override;
    bool online() const override;
    bool loadingSettings() const override;
    bool customPlanActive() const override;
    int messageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet) const override;
    void databaseError(const platform::DatabaseError& error) const override;
    // A settings file brought the adviser's configuration: its channel lists
    // are rebuilt against the frame's presets before anyone reads them.
    void analyzerSpectrumChanged() const override;
    // The analyzer writes its state into the configuration before it is saved.
    void takeAnalyzerSnapshot() const override;
    // The adviser's GP/CH display choice read with a settings file.
    void setGpChDisplay(bool onlyRecommended) const override;

private:
    CMainFrame* m_frame = nullptr;
};
