#pragma once
// The progress window of the custom channel-plan tool: a caption, one line
// of text and a bar from 0 to 100. The setting dialog creates it hidden and
// hands it to its channel-plan database, which moves the bar; whoever works
// shows it over the working dialog and hides it afterwards.
#include "fileviews/CustomToolDialog.h"
#include "model/CustomPlanState.h"

class QLabel;
class QProgressBar;

class CCustom_Progress : public CustomToolDialog, public CustomPlanProgress {
    Q_OBJECT
public:
    explicit CCustom_Progress(QWidget* owner);

    // Centred over `working` (size kept), with its caption and text, the bar at 0.
    void ShowOver(QWidget* working, const QString& caption, const QString& text);
    void SetPosition(int position) override;
    int position() const;
    QString text() const;

private:
    QLabel* m_text;
    QProgressBar* m_bar;
};
