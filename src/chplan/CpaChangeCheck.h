#pragma once
// Whether the adviser's working configuration changed since it was last
// saved, loaded, restored or cleared: the checksums of its header and of its
// section records as they were then.
#include <QtGlobal>

class CpaChangeCheck {
public:
    void TakeHeader(quint16 checksum) { m_header = checksum; }
    void TakeSections(quint16 checksum) { m_sections = checksum; }
    bool HeaderUnchanged(quint16 checksum) const { return checksum == m_header; }
    bool SectionsUnchanged(quint16 checksum) const { return checksum == m_sections; }

private:
    quint16 m_header = 0;
    quint16 m_sections = 0;
};
