#pragma once
// A status page's 82 rows, made the first time they are needed (the page
// shown, a row asked for). Until then the page holds only which channel
// waits for which row: 82 row windows a page add up over 17 pages, and a
// page may never be shown.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CQKBBaseForm;
class CQKBForm;
struct StatusContext;

class StatusPageRows {
public:
    static constexpr int kCount = 82;

    StatusPageRows(CQKBBaseForm& page, const StatusContext& context) : m_page(page), m_context(context) {}

    bool made() const { return m_made; }
    // Makes the rows once and binds the waiting channels to them.
    void make();
    // Every row, made first when needed.
    const std::array<CQKBForm*, kCount>& all();
    // The rows made so far: none before the page needs them.
    std::span<CQKBForm* const> existing() const;

    // Binds a channel to a row: at once when the rows are made, else the row
    // takes it when they are. A row that holds a channel keeps it.
    void Bind(int index, std::uint32_t address, std::int32_t channelId);
    // The channels of the bound rows, or of the waiting ones.
    std::vector<std::int32_t> channels() const;
    // Every row free; the channels lose their positions on the page.
    void UnbindAll();
    // The rows of a deleted page let go of their receivers; the channels keep their positions.
    void ReleaseAll();
    // Frees the rows of channels that are gone.
    void DropVanished();

private:
    struct WaitingRow {
        int row;
        std::uint32_t address;
        std::int32_t channelId;
    };

    CQKBBaseForm& m_page;
    const StatusContext& m_context;
    std::array<CQKBForm*, kCount> m_rows{};
    bool m_made = false;
    std::vector<WaitingRow> m_waiting;
};
