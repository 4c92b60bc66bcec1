#pragma once
// Keeps an in-place editor alive while it reports to its grid: the grid's
// owner may run a modal box (an event loop of its own) or open another editor
// meanwhile, and a close or destroy that arrives then must not delete the
// editor under its own feet. Such a close only hides it; it goes once the
// report returns.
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
            handFocusBack();
            delete m_editor.data();
        }
    }

private:
    void hide()
    {
        handFocusBack();
        m_editor->hide();
    }
    // An editor hidden or deleted with the keyboard focus would pass it to
    // the next widget: a grid takes that as a Tab (its current cell moves and
    // the list scrolls to its top), and while a box or progress window is
    // active the editor's window keeps that widget as the one to give the
    // focus to when it is active again. The focus goes back to the grid
    // instead. The editor's own window is asked: another one may be active.
    void handFocusBack()
    {
        if (!m_editor)
            return;
        const QWidget* focus = m_editor->window()->focusWidget();
        if (focus && (focus == m_editor || m_editor->isAncestorOf(focus)))
            for (QWidget* w = m_editor->parentWidget(); w; w = w->parentWidget())
                if (w->focusPolicy() != Qt::NoFocus) {
                    w->setFocus(Qt::OtherFocusReason);
                    break;
                }
    }

    QPointer<QWidget> m_editor;
    int m_busy = 0;
    bool m_pending = false;
};
