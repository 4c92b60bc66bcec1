#pragma once
// A static area of the adviser that reports hover, leave and click to its
// parent, with its number as wParam.
#include "platform/MessageTarget.h"

#include <QTimer>
#include <QWidget>

extern const platform::MessageId WM_CPA_MOUSEHOVER;
extern const platform::MessageId WM_CPA_MOUSELEAVE;
extern const platform::MessageId WM_CPA_MOUSECLICK;

class CCPAStatic : public QWidget {
    Q_OBJECT
public:
    // The time the mouse rests before a hover notice.
    static constexpr int kHoverTimeMs = 1;

    explicit CCPAStatic(int number, QWidget* parent = nullptr);

    int Number() const { return m_number; }
    bool IsTracking() const { return m_tracking != 0; }
    void SetNotifyTarget(platform::Handle target) { m_notifyTarget = target; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnMouseHover();
    void post(platform::MessageId id) const;

    int m_number = 0;
    int m_tracking = 0;
    bool m_hoverPending = false;
    QTimer m_hoverTimer;
    platform::Handle m_notifyTarget = platform::kNoHandle;
};
