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
        m_editor->hide();
        if (m_busy > 0)
            m_pending = true;
        else
            m_editor->deleteLater();
    }
    // Deletes it now unless it is reporting.
    void destroy()
    {
        if (m_busy > 0) {
            m_editor->hide();
            m_pending = true;
        } else {
            delete m_editor.data();
        }
    }

private:
    QPointer<QWidget> m_editor;
    int m_busy = 0;
    bool m_pending = false;
};
