#pragma once
// Moves custom channel plans between the databases and ".src" files: import
// of ".src" files, export of the program's plans, and export of the custom
// blocks of a settings or adviser file followed by their import. Works on
// the custom setting dialog's channel-plan database and its progress window.
#include "fileviews/CustomToolDialog.h"

class CCustomEdit;
class CCustom_Progress;
class ChannelPlanDatabase;
class ModelHost;
class QRadioButton;

class CCustom_ImExport : public CustomToolDialog {
    Q_OBJECT
public:
    enum Choice { ImportSrc = 0, ExportProgram = 1, ExportFromFile = 2 };

    // The host says whether a custom plan is active.
    CCustom_ImExport(ChannelPlanDatabase& database, const ModelHost& host, QWidget* parent);

    void OnChoice();
    void OnBrowse();
    void accept() override; // OnOK: closes only after the chosen work succeeded
    // 1 usable, 0 refused (the refusal was shown).
    int CheckRid2CustomFile(const QString& path);
    int CheckCpaCustomFile(const QString& path);

    int choice() const;
    bool cpaCurrentLayout() const { return m_cpaCurrentLayout; }

private:
    void Import();
    void ExportFromProgram();
    void ExportFromFileThenImport();
    // The folder for the ".src" files and the custom name; false when either was cancelled.
    bool chooseTarget(const QString& nameCaption, QString& folder, QString& name);
    bool askOverwrite(const QString& caption);
    void showProgress(const QString& caption, const QString& text);
    // Full bar, a short pause, then the window goes.
    void finishProgress();
    void hideProgress();

    ChannelPlanDatabase& m_database;
    const ModelHost& m_host;
    CCustom_Progress* m_progress;
    QRadioButton* m_choices[3];
    CCustomEdit* m_path;
    QWidget* m_browse;
    bool m_cpaCurrentLayout = true;
};
