#pragma once
// What a load run found that the operator is told: the failure list (one
// line per transaction that did not take; never a setting's value) and the
// summary shown when the run ends failed.
#include <QString>

#include <cstdint>

class LoadFindings {
public:
    void AppendFailure(std::uint32_t address, const char* label);
    void NoteFailure(const QString& line) { m_failures += line; }
    void ClearFailures() { m_failures.clear(); }
    const QString& Failures() const { return m_failures; }

    void AddSummary(const QString& sentence) { m_summary += sentence; }
    void SetSummary(const QString& text) { m_summary = text; }
    void ClearSummary() { m_summary.clear(); }
    const QString& Summary() const { return m_summary; }

private:
    QString m_failures, m_summary;
};
