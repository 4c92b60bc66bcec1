#pragma once
// What a caller asks of the "Load settings" dialog: run one load modally and
// say whether it ends online. Callers never build the dialog themselves.
#include <functional>

class LoadRun;
class QWidget;

class LoadLauncher {
public:
    // Readies the run before the dialog shows: the backups a single load
    // keeps and the records it changes, in the caller's order.
    using Prepare = std::function<void(LoadRun&)>;

    virtual ~LoadLauncher() = default;
    // Runs one load over `parent` (through the modal seam); true when the
    // run asks the program to go online.
    virtual bool RunLoad(QWidget* parent, const Prepare& prepare) = 0;
};
