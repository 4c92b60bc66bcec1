#pragma once
// What both channel summaries share: a label, the channel list ("No.",
// "Band", "GP/CH [Frequency]") and OK on the skinned dialog face.
#include <QColor>
#include <QDialog>
#include <vector>

class CCustomXTListCtrl;
class CpaPresetDatabase;
struct CpaFormatRow;

class CpaSummaryDialog : public QDialog {
    Q_OBJECT
public:
    CCustomXTListCtrl& list() { return *m_list; }

protected:
    CpaSummaryDialog(const QString& title, const QString& label, const QColor& textColour, QWidget* parent);
    // One row per channel; group names come from `presets`.
    void FillChannelList(const CpaPresetDatabase* presets, const std::vector<const CpaFormatRow*>& channels);
    void paintEvent(QPaintEvent* event) override;

private:
    CCustomXTListCtrl* m_list = nullptr;
};
