#pragma once
// What a load run's progress bar counts: the devices and transmitters the
// run will compare and send, how far the phase under way has counted, and
// the bar's position from the two.
struct LoadCheckTable;
class LoadRunView;

class LoadProgress {
public:
    explicit LoadProgress(LoadRunView& view) : m_view(view) {}

    // The totals of a run in `mode` (everything, or what the selection
    // chose) and the scheme the bar follows; the bar starts at 0.
    void Prepare(int mode, const LoadCheckTable& checks);
    // The count of the phase under way: counted up and shown, shown then
    // counted up, counted silently, or started again.
    void Advance(int phase);
    void ShowThenCount(int phase);
    void Count() { ++m_count; }
    void Restart() { m_count = 0; }
    int Scheme() const { return m_scheme; }
    // The bar at `count` of `phase`, or at a fixed position (0 to 100).
    void Update(int phase, int count);
    void SetPosition(int position);

private:
    void countWork(bool selection, const LoadCheckTable& checks);

    LoadRunView& m_view;
    int m_baseUnitsToCompare = 0, m_baseUnitsToSend = 0, m_receiversToCompare = 0, m_receiversToSend = 0;
    int m_transmitters = 0;
    int m_scheme = 0;
    int m_count = 0;
};
