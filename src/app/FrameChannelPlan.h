#pragma once
// The channel plan as the program keeps it: the region's plan databases, the
// adviser's presets, the GP/CH display setting the plan tree consults, and
// the region's defaults a receiver is put back on. Made with the frame; the
// plan itself is loaded when the frame is created.
#include <QString>
#include <cstdint>
#include <memory>

class CMainFrame;
class COptGpChDisplaySet;
class GpChDisplaySetting;
class ChannelPlanConnections;
class CpaPresetDatabase;
class ModelHost;
struct ChannelRecord;
struct ReceiverRecord;

class FrameChannelPlan {
public:
    FrameChannelPlan(CMainFrame& frame, const ModelHost& host);
    ~FrameChannelPlan();

    // Reads the plan into the data manager's tree, the presets and the display setting.
    void Load();
    // Whether the custom channel plan is in force (g_customPlanActive).
    void DetectCustomPlan();
    // The display setting goes after the tree that consults it.
    void DestroyGpChDisplaySet();

    ChannelPlanConnections* GetChannelPlanConnections() const { return m_connections.get(); }
    CpaPresetDatabase* GetCpaPresetDatabase() const { return m_presets.get(); }
    // All GP/CH or only the adviser's recommended ones; the channel-plan tree
    // consults it. Made when it does not exist yet.
    GpChDisplaySetting* GetGpChDisplaySet();
    // Its dialog (Option command); null while the setting cannot be made.
    COptGpChDisplaySet* GpChDisplayDialog();
    void CloseChannelPlanConnection();

    // The GP/CH label "group/name~frequency", parenthesised outside the
    // recommended set; empty when the plan has no such channel.
    QString FormatGpChLabel(int destinationCode, int bandCode, int group, int channel);
    // Puts the receiver and its channels on the region's default band, group and channel.
    void ResetReceiverBand(ReceiverRecord& receiver, ChannelRecord& ch1, ChannelRecord& ch2);
    void ResetReceiverBand(std::uint32_t address);

private:
    void createGpChDisplaySet();

    CMainFrame& m_frame;
    std::unique_ptr<ChannelPlanConnections> m_connections;
    std::unique_ptr<CpaPresetDatabase> m_presets;
    std::unique_ptr<GpChDisplaySetting> m_gpChDisplaySet;
    std::unique_ptr<COptGpChDisplaySet> m_gpChDisplayDialog;
};
