#pragma once
// The wizard sheet both pairing wizards are: pages shown one at a time,
// the buttons Back, Next, Abort and Finish set by flags (Back 1, Next 2,
// Finish 4; Finish takes Next's place), jumps by page index, and the
// background bitmap 183 behind the pages.
#include <QDialog>
#include <QImage>

#include <vector>

class DeviceFrame;
class PairingPage;
class QPushButton;
class QStackedWidget;

class PairingSheet : public QDialog {
public:
    static constexpr int kBack = 1;
    static constexpr int kNext = 2;
    static constexpr int kFinish = 4;
    static constexpr int kBackgroundBitmap = 183;
    static constexpr int kFaceWidth = 526;
    static constexpr int kFaceHeight = 370;
    static inline const QPoint kBackPos{219, 332};
    static inline const QPoint kContinuePos{318, 332};

    PairingSheet(DeviceFrame& frame, QWidget* parent);

    // Through the seam; IDOK after Finish, IDCANCEL after Abort.
    int Run();

    void AddPage(PairingPage* page);
    void SetWizardButtons(int flags);
    int WizardButtons() const { return m_flags; }
    void SetActivePage(int index);
    int ActiveIndex() const { return m_active; }
    PairingPage* Page(int index) const { return m_pages.at(std::size_t(index)); }
    int PageCount() const { return int(m_pages.size()); }

    // The buttons and the page every failure or end of scan leads to.
    virtual int FinalButtons() const = 0;
    virtual int LastPage() const = 0;
    // Final buttons, Abort disabled, the last page.
    void GoToLastPage();

    DeviceFrame& Frame() const { return m_frame; }
    QPushButton* BackButton() const { return m_back; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* AbortButton() const { return m_abort; }
    QPushButton* FinishButton() const { return m_finish; }

    // The 1-based row of the channel list chosen (0 none) and the list
    // request's poll count, handed on to the detected-transmitters page.
    int m_chosenRow = 0;
    int m_pollCount = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void onBack();
    void onNext();
    void onAbort();

    DeviceFrame& m_frame;
    std::vector<PairingPage*> m_pages;
    QStackedWidget* m_stack = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_finish = nullptr;
    QImage m_background;
    int m_flags = 0;
    int m_active = -1;
    bool m_closing = false;
};
