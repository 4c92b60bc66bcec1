#pragma once
// The question before edited files of the file viewer are dropped: it lists
// them and offers "Save", "Don't save" and "Cancel".
#include <QDialog>
#include <QStringList>

class QListWidget;

class CStatusEditorList : public QDialog {
    Q_OBJECT
public:
    enum Result : int { DontSave = 0, Save = 1, Cancel = 2 };
    enum ControlId : int { IdText = 1795, IdList = 1794, IdSave = 1, IdDontSave = 7, IdCancel = 2 };

    explicit CStatusEditorList(QWidget* parent = nullptr);

    void AddName(const QString& name) { m_names << name; }
    const QStringList& names() const { return m_names; }
    // Shows the dialog through the modal seam; the button's result.
    int Ask();
    int result() const { return m_result; }
    void Choose(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();

    QStringList m_names;
    int m_result = Cancel;
    QListWidget* m_list = nullptr;
};
