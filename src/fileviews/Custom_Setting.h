#pragma once
// The custom setting dialog: for each channel-plan source of the region,
// the maker's plan or a custom plan from a ".src" file, and whether the
// program works with the custom databases. A choice changes the databases
// at once; Cancel writes back the rows read at opening; OK writes the
// configuration and, when anything changed, asks for a restart.
#include "fileviews/CustomToolDialog.h"
#include "files/SavedPlanRows.h"
#include "fileviews/SourceChoice.h"
#include "model/CustomPlanBlocks.h"
#include "platform/MessageTarget.h"

#include <array>
#include <memory>

class CCustom_Progress;
class CDataManager;
class CXListCtrlChPlan;
class ChannelPlanDatabase;
class QCheckBox;
class QPushButton;

class CCustom_Setting : public CustomToolDialog, public platform::MessageTarget {
    Q_OBJECT
public:
    CCustom_Setting(const CDataManager& data, QWidget* parent);
    ~CCustom_Setting() override;

    void OnWorkWithCustomized();
    void OnImportExport();
    // 0 done or nothing to do, -1 refused or failed.
    int OnSourceChosen(int row, int index, const QString& text);
    void accept() override; // OnOK
    void reject() override; // OnCancel (Escape never reaches it)

    int RestoreSavedRows(int source, double base, double step);
    bool IsUnchanged() const;
    void WriteConfiguration();
    void EnableSourceCells();

    // Set when OK was answered with a restart.
    bool restartPending() const { return m_restartPending; }
    ChannelPlanDatabase& database() const { return *m_database; }
    CXListCtrlChPlan* list() const { return m_list; }
    CCustom_Progress* progressWindow() const { return m_progress; }
    const SourceChoice* choice(int row) const;
    const SavedPlanRows& savedRows() const { return m_saved; }

    platform::Result onMessage(platform::Message& message) override;

private:
    void FillList();
    void LoadSavedRows();
    void RefreshSourceRow(int row);
    void setSourceName(int row, bool starred);
    void setChoice(int row, const QString& path);
    QString noteOf(int row) const;
    // No source keeps a usable channel while every source has a plan chosen.
    bool allSourcesUnusable() const;
    // ... or, after an import, has an imported plan.
    bool allImportsUnusable() const;
    void showRefusal() const;
    void showProgress(const QString& caption);
    // Full bar, a short pause, then the window goes.
    void finishProgress();

    const CDataManager& m_data;
    std::unique_ptr<ChannelPlanDatabase> m_database;
    CXListCtrlChPlan* m_list;
    QCheckBox* m_custom;
    QPushButton* m_importExport;
    CCustom_Progress* m_progress = nullptr;
    bool m_customAtOpening = false;
    bool m_restartPending = false;
    SavedPlanRows m_saved;
    std::array<std::unique_ptr<SourceChoice>, kCustomPlanMaxSources> m_choices;
};
