/*
 * Keeps one list of marks sorted by time and numbers the valid marks of each kind separately.
 * Adding, moving and renaming all go through ReinsertMark, which takes out the entry being
 * replaced, inserts the mark at its time and renumbers. Deleting only clears the state, so the
 * entry keeps its place in the list while the searches pass over it.
 */
#include "rfchart/SRMark.h"

#include "rfchart/MyTime.h"

#include <cstring>

namespace {

std::int64_t at(const SrMark& m) { return timeToMilliseconds(m.time); }

bool valid(const SrMark& m) { return m.state != 0; }

bool sameName(const SrMark& a, const SrMark& b)
{
    return std::strncmp(a.name, b.name, sizeof a.name) == 0;
}

bool inRange(const SrMark& m, std::int64_t t1, std::int64_t t2)
{
    return valid(m) && at(m) >= t1 && at(m) <= t2;
}

} // namespace

void CSRMark::AddMark(const SrMark& mark)
{
    std::uint8_t& count = countRef(mark.kind);
    // The limit keeps numbers within 0 to 239, clear of 255, which stands for no number.
    if (count >= kMaxPerKind)
        return;
    SrMark added = mark;
    // Provisional: Renumber sets the final number once the mark has its place in time order.
    added.number = count;
    added.state = 1;
    added.name[kSrMarkNameBytes] = 0;
    ++count;
    ReinsertMark(ReinsertAdd, added, added);
}

void CSRMark::ReinsertMark(int mode, const SrMark& newMark, const SrMark& oldMark)
{
    SrMark x = newMark;
    int found = 0;
    for (auto it = m_marks.begin(); it != m_marks.end();) {
        if (x.kind == SrMarkOwn) {
            if (valid(*it) && it->kind == SrMarkOwn && it->number == x.number) {
                m_marks.erase(it);
                break;
            }
            ++it;
            continue;
        }
        // The time and name of the old mark are compared, because the new mark may already carry
        // different ones.
        if (valid(*it) && it->kind == x.kind && at(*it) == at(oldMark) && sameName(*it, oldMark)) {
            ++found;
            if (mode == ReinsertMove || mode == ReinsertRename)
                it = m_marks.erase(it);
            else
                ++it;
            // An add or a rename stops at its first match, so one entry goes in; a move runs on to
            // collect every copy.
            if (mode == ReinsertAdd || mode == ReinsertRename)
                break;
            continue;
        }
        ++it;
    }

    // A moved "Mark all" that matched several marks (one per copy made by
    // earlier moves) comes back as as many marks.
    const int copies = (x.kind == SrMarkAll && found > 1) ? found : 1;
    const std::int64_t t = at(x);
    auto pos = m_marks.begin();
    // Stops at the first later mark, so equal times keep their order of arrival: with 10, 20, 20,
    // 30 in the list, a new 20 goes in just before 30.
    while (pos != m_marks.end() && at(*pos) <= t)
        ++pos;
    m_marks.insert(pos, std::size_t(copies), x);
    Renumber();
}

void CSRMark::Renumber()
{
    std::uint8_t own = 0, all = 0;
    for (SrMark& m : m_marks) {
        // In list order, own, all, deleted own, own become 0, 0, 255, 1.
        if (!valid(m))
            m.number = kSrNoMarkNumber;
        else if (m.kind == SrMarkAll)
            m.number = all++;
        else if (m.kind == SrMarkOwn)
            m.number = own++;
        else
            m.number = kSrNoMarkNumber;
    }
}

void CSRMark::DeleteMark(const SrMark& mark)
{
    // Searched from the end, so of several marks with the same time and name only the last one
    // goes.
    for (auto it = m_marks.rbegin(); it != m_marks.rend(); ++it) {
        if (!valid(*it) || it->kind != mark.kind)
            continue;
        const bool match = mark.kind == SrMarkOwn ? it->number == mark.number
                                                  : at(*it) == at(mark) && sameName(*it, mark);
        if (!match)
            continue;
        it->state = 0;
        // The count covers valid marks only, so it falls together with the state and makes room
        // under the limit in AddMark.
        std::uint8_t& count = countRef(it->kind);
        if (count > 0)
            --count;
        break;
    }
    Renumber();
}

void CSRMark::RemoveMarksBefore(const SystemTime& t)
{
    const std::int64_t limit = timeToMilliseconds(t);
    std::erase_if(m_marks, [&](const SrMark& m) {
        // A mark exactly at t stays. Deleted marks left the count in DeleteMark, so only valid
        // ones lower it here.
        if (at(m) >= limit)
            return false;
        if (valid(m)) {
            std::uint8_t& count = countRef(m.kind);
            if (count > 0)
                --count;
        }
        return true;
    });
}

void CSRMark::ClearMarks()
{
    m_marks.clear();
    m_countOwn = m_countAll = 0;
}

SrMark CSRMark::FindMark(int number, int kind) const
{
    for (auto it = m_marks.rbegin(); it != m_marks.rend(); ++it)
        if (valid(*it) && it->number == number && it->kind == kind)
            return *it;
    return {};
}

SrMark CSRMark::FindFirstMarkInRange(const SystemTime& t1, const SystemTime& t2) const
{
    const std::int64_t a = timeToMilliseconds(t1), b = timeToMilliseconds(t2);
    for (const SrMark& m : m_marks)
        if (inRange(m, a, b))
            return m;
    return {};
}

SrMark CSRMark::FindLastMarkInRange(const SystemTime& t1, const SystemTime& t2) const
{
    const std::int64_t a = timeToMilliseconds(t1), b = timeToMilliseconds(t2);
    for (auto it = m_marks.rbegin(); it != m_marks.rend(); ++it)
        if (inRange(*it, a, b))
            return *it;
    return {};
}

SrMark CSRMark::FindNextMarkInRange(int number, int kind, const SystemTime& t1, const SystemTime& t2) const
{
    const std::int64_t a = timeToMilliseconds(t1), b = timeToMilliseconds(t2);
    auto it = m_marks.begin();
    // The starting mark may lie outside the range and the result may be of either kind, so a
    // caller steps on with the number and kind it got back.
    while (it != m_marks.end() && !(valid(*it) && it->number == number && it->kind == kind))
        ++it;
    if (it == m_marks.end())
        return {};
    for (++it; it != m_marks.end(); ++it)
        if (inRange(*it, a, b))
            return *it;
    return {};
}
