#pragma once
// The count a spectrum scan's progress bar shows: steps up to a maximum,
// or a bar that runs round for a continuous scan.
class SpectrumScanDisplay;

class ScanProgressCount {
public:
    explicit ScanProgressCount(SpectrumScanDisplay& display) : m_display(display) {}

    // A run begins from 0 (against the last maximum until the lists are built).
    void Begin(bool continuous);
    // The maximum of this run, from 0.
    void SetMaximum(int maximum);
    void Step();
    void Set(int position);

    int maximum() const { return m_maximum; }
    int position() const { return m_position; }

private:
    SpectrumScanDisplay& m_display;
    int m_maximum = 0;
    int m_position = 0;
    bool m_continuous = false;
};
