#pragma once
// Asks for the custom name written into exported ".src" files: at most
// eight characters of the restricted name set.
#include "fileviews/CustomToolDialog.h"

class CCustomEdit;

class CCustom_ExportName : public CustomToolDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 8;

    // `target` receives the name on OK.
    CCustom_ExportName(const QString& caption, QString& target, QWidget* parent);

    void accept() override; // OnOK
    CCustomEdit* nameEdit() const { return m_name; }

private:
    QString& m_target;
    CCustomEdit* m_name;
};
