#pragma once
// Lists the ".src" files an export wrote, one row per source of the region,
// with each file's full path as the row's tool tip.
#include "fileviews/CustomToolDialog.h"
#include "fileviews/SourceChoice.h"

#include <memory>
#include <vector>

class CXListCtrlChPlan;
class ChannelPlanDatabase;

class CCustom_ExportComplete : public CustomToolDialog {
    Q_OBJECT
public:
    // An empty caption keeps the dialog's own.
    CCustom_ExportComplete(ChannelPlanDatabase& database, const QString& text, const QString& caption,
                           QWidget* parent);
    ~CCustom_ExportComplete() override;

    CXListCtrlChPlan* list() const { return m_list; }

private:
    void FillList();

    ChannelPlanDatabase& m_database;
    CXListCtrlChPlan* m_list;
    std::vector<std::unique_ptr<SourceChoice>> m_paths;
};
