#pragma once
// The save and the load of scan data files as one batch: a file a tick
// behind the progress dialog, which shows "Now saving(n/m)" or "Now
// loading(n/m)" and closes when the batch is through.
#include "platform/MessageTarget.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class CSetTblSettingChange;
class QWidget;

class ScanFileBatch : public platform::MessageTarget {
public:
    struct Hooks {
        // Writes Scan list row `row` to `path`; false when it could not.
        std::function<bool(int row, const QString& path)> write;
        // The name of Scan list row `row`, empty past the end.
        std::function<QString(int row)> rowName;
        // Adds a file to the File list; false (with its message) when refused.
        std::function<bool(const QString& path, const QString& name)> read;
        // The File list holds as many files as it may.
        std::function<bool()> full;
        // Told when a load stopped at a full File list, and at the end of a batch.
        std::function<void()> listFull;
    };

    ScanFileBatch(QWidget& dialogParent, QString caption, Hooks hooks);
    ~ScanFileBatch() override;

    // Writes `rows` of the Scan list as "<name>.scdat" into `folder`; the
    // names of the files that could not be written.
    QStringList Save(const QString& folder, std::vector<int> rows);
    // Reads `files` (name, path) into the File list.
    void Load(std::vector<std::pair<QString, QString>> files);

protected:
    void onTimer(int id) override;

private:
    void run(bool save);
    void sendProgress(int percent, bool finished, const QString& text);
    QString countText(const char* format) const;

    QWidget& m_dialogParent;
    QString m_caption;
    Hooks m_hooks;
    int m_total = 0;
    int m_current = 0;
    QString m_folder;
    std::vector<int> m_rows;                          // save: the Scan list rows
    std::vector<std::pair<QString, QString>> m_files; // load: name, path
    QStringList m_failed;                             // save: the files not written
    CSetTblSettingChange* m_progress = nullptr;
};
