#pragma once
// The live intake: channel status into the rows, the rebuild of the channel
// rows and their texts, and the selection shared with other panes.

#include "rfchart/ChartPart.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class ChartCapture;
class ChartEventLists;
class ChartModel;
class ChartSaver;
class ChartShell;
class ChartSync;
class ChartWindow;

struct ChannelRecord;
struct ReceiverRecord;
struct ReceiverRecord;

class ChartIntake : ChartPart {
public:
    ChartIntake(ChartModel& model, ChartShell& shell, ChartCapture& capture, ChartEventLists& lists, ChartSaver& saver,
                ChartSync& sync, ChartWindow& window)
        : ChartPart(model, shell), m_capture(capture), m_lists(lists), m_saver(saver), m_sync(sync), m_window(window)
    {
    }

    // Live capture intake.
    // A status of `channel`, one of `receiver`'s (the caller has both at hand).
    void OnChannelStatus(const ReceiverRecord& receiver, const ChannelRecord& channel, bool capture);
    void OnOnlineStateChanged(int state);
    void RebuildChannelRows();
    void OnRecorderDevicesAdded();
    void OnRecorderDeviceRemoved();
    void OnRecorderDevicesConnected();
    void OnRecorderClearAll();
    void OnRowTextSettingReload();
    void OnRowTextSettingPreview(int setting);
    void RefreshRowTexts();
    void OnSelectionSync(int operation, std::int32_t channelId);
    void SelectChannelInOtherPanes(std::int32_t channelId);
    // "<name>[CH-n]\n<detail>" and the file-name text "<name>_CHn"; false
    // when the channel is neither CH1 nor CH2 of the receiver.
    bool BuildRowText(const ReceiverRecord& receiver, const ChannelRecord& channel, QString& text,
                      QString& fileNameText) const;
    QString BuildRowDetailText(const ChannelRecord& channel) const;
    QString GetTransmitterText(const ChannelRecord& channel, bool sleepText) const;
    bool listBuilt() const { return m_listBuilt; }
    int rowTextSetting() const { return m_rowTextSetting; }

private:
    ChartCapture& m_capture;
    ChartEventLists& m_lists;
    ChartSaver& m_saver;
    ChartSync& m_sync;
    ChartWindow& m_window;

    // A row whose receiver stays registered keeps its slot and state.
    struct KeptRow {
        int slot;
        std::uint32_t address;
        std::uint8_t state;
    };
    std::vector<KeptRow> keepRegisteredRows();
    std::vector<ReceiverRecord*> receiversInRowOrder() const;
    void addChannelRows(std::vector<KeptRow>& kept);
    void restartCaptureAfterRebuild();
    void replaceRowText(int row, const QString& text, const QString& fileNameText, std::uint32_t address,
                        ChannelRecord* channel);
    int findRow(const ChannelRecord* channel) const;
    // Every status asks for its row's text: the text is built again only
    // when what it is made of changed.
    struct RowTextInputs {
        std::array<char, 16> receiverName;
        std::array<char, 16> transmitterName;
        std::array<char, 16> transmitterLabel;
        std::uint32_t address;
        std::int32_t channelId;
        std::int32_t channelIds[2];
        std::uint8_t batteryValid, powerSave, status0, status3, status4;
        bool online;
        int setting;
        bool operator==(const RowTextInputs&) const = default;
    };
    struct RowText {
        bool made = false; // `inputs` hold what `built` and the texts came from
        RowTextInputs inputs;
        bool built;
        QString text, fileNameText;
        // The list showed `text` in this row at this change count of its texts.
        bool matched = false;
        std::uint64_t matchedChanges = 0;
    };
    RowText& cachedRowText(int row, const ReceiverRecord& receiver, const ChannelRecord& channel);
    // Gives the row the channel's text when the list shows another.
    void refreshRowText(int row, const ReceiverRecord& receiver, ChannelRecord& channel, std::uint32_t address);
    // By row, side by side: a status reads its row's entry with no look-up.
    std::vector<RowText> m_rowTexts;
    // Live intake.
    bool m_listBuilt = false;
    bool m_devicesAddedOrRemoved = false;
    bool m_devicesConnected = false;
    bool m_listWasEmptyAtAdd = false;
    bool m_switchingOnline = false;
    int m_rowTextSetting = 0;
    std::array<std::uint8_t, 82> m_selectedElsewhere{};
    bool m_syncingSelection = false;
};
