#pragma once
// What the spectrum graph reads of the analyzer window.
#include <QString>

class CDataManager;

class SpectrumGraphOwner {
public:
    virtual ~SpectrumGraphOwner() = default;
    // The pixels the window is wider than its smallest size.
    virtual int ExtraWidth() const = 0;
    // The texts of the "Data1" and "Data2" source combos.
    virtual QString Data1SourceText() const = 0;
    virtual QString Data2SourceText() const = 0;
    virtual bool IsScanning() const = 0;
    // The "Frequency scale" slider, 0 to 5.
    virtual int ScalePosition() const = 0;
    // Whose receivers the strip shows.
    virtual CDataManager* DataManager() const = 0;
};
