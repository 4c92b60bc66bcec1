#pragma once
// Keeps an in-place editor alive while it reports to its grid: the grid's
// owner may run a modal box (an event loop of its own) or open another editor
// meanwhile, and a close or destroy that arrives then must not delete the
// editor under its own feet. Such a close only hides it; it goes once the
// report returns.
#include <QApplication>
#include <QPointer>
#include <QWidget>

class XListEditorLife {
public:
    explicit XListEditorLife(QWidget* editor) : m_editor(editor) {}

    template <class F>
    void report(F&& f)
    {
        ++m_busy;
        f();
        if (--m_busy == 0 && m_pending)
            m_editor->deleteLater();
    }
    bool reporting() const { return m_busy > 0; }
    // Deletes the editor later, or once its report returns.
    void release()
    {
        hide();
        if (m_busy > 0)
            m_pending = true;
        else
            m_editor->deleteLater();
    }
    // Deletes it now unless it is reporting.
    void destroy()
    {
        if (m_busy > 0) {
            hide();
            m_pending = true;
        } else {
            delete m_editor.data();
        }
    }

private:
    // An editor hidden with the keyboard focus would pass it to the next
    // widget, and a grid takes that as a Tab: its current cell moves and the
    // list scrolls to its top. The focus goes back to the grid instead.
    void hide()
    {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == m_editor || m_editor->isAncestorOf(focus)))
            for (QWidget* w = m_editor->parentWidget(); w; w = w->parentWidget())
                if (w->focusPolicy() != Qt::NoFocus) {
                    w->setFocus(Qt::OtherFocusReason);
                    break;
                }
        m_editor->hide();
    }

    QPointer<QWidget> m_editor;
    int m_busy = 0;
    bool m_pending = false;
};
