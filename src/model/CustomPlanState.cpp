/*
 * Fills a fresh work image, looks up source positions and passes progress on to a window that the
 * state owns.
 */
#include "model/CustomPlanState.h"

#include <QFile>

CustomPlanState::CustomPlanState()
{
    InitCustomPlanImage(workImage);
}

// Defined here, where QFile is a complete type, because importFiles deletes them.
CustomPlanState::~CustomPlanState() = default;

int CustomPlanState::SourcePosition(std::uint8_t code) const
{
    const auto it = positionMap.constFind(code);
    return it == positionMap.cend() ? -1 : *it;
}

void CustomPlanState::SetProgressWindow(std::unique_ptr<CustomPlanProgress> window)
{
    m_progress = std::move(window);
}

void CustomPlanState::SetProgress(int position)
{
    if (!m_progress)
        return;
    progressPosition = position;
    m_progress->SetPosition(position);
}
