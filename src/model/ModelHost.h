#pragma once
// What the device model asks of the rest of the program: the region, the
// modes, a receiver's link state, the custom-plan flag, the message box and
// the local time; and what it tells the program: a caught database error,
// and the copies of the adviser's configuration. The frame hands its own
// host to the data manager and the database readers. The questions' answers
// here are those of a model that runs alone (region 1, offline, every
// receiver disconnected, no custom plan, message texts to the debugger
// output); what the model tells, every host says what it does with.
#include "platform/Clock.h"

#include <QString>
#include <cstdint>

namespace platform { class DatabaseError; }

class ModelHost {
public:
    virtual ~ModelHost() = default;

    virtual int location() const;
    virtual bool online() const;
    virtual bool loadingSettings() const;
    // True when offline, without a socket window, or with the link lost.
    virtual bool isReceiverDisconnected(std::uint32_t address) const;
    // The socket window's copy of the receiver's custom-setting check result.
    virtual bool customSettingState(std::uint32_t address) const;
    // Set once by the frame's custom-plan detection.
    virtual bool customPlanActive() const;
    // The program's message box (icon style 16: error, button set 0: OK); the button chosen.
    virtual int messageBox(const QString& text, const QString& caption, int iconStyle, int buttonSet) const;
    virtual platform::SystemTime localTime() const;

    // A caught database error, after its debugger line (the program shows its error box).
    virtual void databaseError(const platform::DatabaseError& error) const = 0;

    // The spectrum analyzer's state before the configuration is saved, its
    // reload after one was read, and the GP/CH display setting read with it.
    virtual void takeAnalyzerSnapshot() const = 0;
    virtual void analyzerSpectrumChanged() const = 0;
    virtual void setGpChDisplay(bool onlyRecommended) const = 0;

    // Neither online nor loading settings: the records are edited only.
    bool offlineEditing() const { return !online() && !loadingSettings(); }

    // The host of a model that runs alone. It holds no state.
    static const ModelHost& standalone();
};

// A model without the program around it (a pane made on its own, a reader
// run by itself): there is no analyzer or display setting to tell.
class StandaloneModelHost : public ModelHost {
public:
    // The error's debugger line was written; there is no box to show it in.
    void databaseError(const platform::DatabaseError&) const override {}
    void takeAnalyzerSnapshot() const override {}
    void analyzerSpectrumChanged() const override {}
    void setGpChDisplay(bool) const override {}
};
