#pragma once
// The page-name dialog: a new page's name, or the current page's new name.
// Empty names and names of existing pages are refused and the dialog stays open.
#include <QDialog>
#include <QStringList>

class QLineEdit;

class CNewPageName : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 16;
    // `existing` holds the pages' names as stored, every "&" doubled so a tab shows it as typed.
    CNewPageName(const QString& initialName, const QStringList& existing, QWidget* parent = nullptr);
    QString name() const { return m_name; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_edit;
    QStringList m_existing;
    QString m_name;
};


