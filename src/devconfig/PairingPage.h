#pragma once
// One page of a pairing wizard: dark, with static texts and at most one
// list, told when it becomes active and asked before Next, Back and Abort.
#include <QString>
#include <QWidget>

class PairingSheet;
class QLabel;
class QTreeWidget;
struct PairingEntry;

class PairingPage : public QWidget {
public:
    // What Next and Back do after the page's handler: go on to the
    // neighbouring page, or stay (the page may have jumped itself).
    static constexpr int kGoOn = 0;
    static constexpr int kStay = -1;

    PairingPage(PairingSheet& sheet, int templateId);

    virtual void OnSetActive() {}
    virtual int OnWizardNext() { return kGoOn; }
    virtual int OnWizardBack() { return kGoOn; }
    // Abort: true closes the wizard.
    virtual bool OnQueryCancel() { return true; }

protected:
    QLabel* addText(int id, const QString& text, int y, int x = 17);
    // The page's list at (15, 64) 470 x 229 with rows `rowHeight` high.
    QTreeWidget* addList(int id, int rowHeight, bool coloured);
    // A coloured list with the columns "Receiver Channel" and "Transmitter
    // Name" behind a hidden first one.
    QTreeWidget* addChannelList(int id, int rowHeight);
    // "<name or address> [CHn][destination]"; `blankBeforeAddress` on the last page.
    QString ChannelLabel(const PairingEntry& entry, bool blankBeforeAddress) const;
    void paintEvent(QPaintEvent* event) override;

    PairingSheet& m_sheet;
};
