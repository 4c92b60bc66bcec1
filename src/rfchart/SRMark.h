#pragma once
// The marks of one record slot, in ascending time order, numbered
// consecutively per kind. A deleted mark stays in the list (state 0,
// number 0xFF) until it falls out of the day or the list is cleared.
#include "rfchart/SrRecords.h"

#include <cstdint>
#include <vector>

class CSRMark {
public:
    static constexpr int kMaxPerKind = 240;

    enum ReinsertMode { ReinsertAdd = 0, ReinsertMove = 2, ReinsertRename = 3 };

    CSRMark() = default;
    virtual ~CSRMark() = default;

    // Refused silently when the kind already holds 240 valid marks.
    void AddMark(const SrMark& mark);
    // Puts `newMark` in time order: adds it (mode 0), moves the mark it
    // names (2: kind 0 by number, kind 1 every mark with the old mark's time
    // and name) or renames it (3); then renumbers.
    void ReinsertMark(int mode, const SrMark& newMark, const SrMark& oldMark);
    // The latest valid match (kind 0 by number, kind 1 by time and name)
    // becomes deleted; then renumbers.
    void DeleteMark(const SrMark& mark);
    // Removes every mark earlier than t.
    void RemoveMarksBefore(const SystemTime& t);
    void ClearMarks();

    // Copies; a mark numbered 0xFF when none.
    SrMark FindMark(int number, int kind) const;
    SrMark FindFirstMarkInRange(const SystemTime& t1, const SystemTime& t2) const;
    SrMark FindLastMarkInRange(const SystemTime& t1, const SystemTime& t2) const;
    SrMark FindNextMarkInRange(int number, int kind, const SystemTime& t1, const SystemTime& t2) const;

    int countOwn() const { return m_countOwn; }
    int countAll() const { return m_countAll; }
    int countOf(int kind) const { return kind == SrMarkAll ? m_countAll : m_countOwn; }
    const std::vector<SrMark>& marks() const { return m_marks; }

private:
    std::uint8_t& countRef(int kind) { return kind == SrMarkAll ? m_countAll : m_countOwn; }
    void Renumber();

    std::uint8_t m_countOwn = 0;
    std::uint8_t m_countAll = 0;
    std::vector<SrMark> m_marks;
};
