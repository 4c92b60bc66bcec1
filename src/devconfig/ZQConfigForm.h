#pragma once
// The base-unit pane of the property window: the unit's name, antenna, output
// and sync settings, alert functions and QL alert sensitivity.
#include "devconfig/PaneRequest.h"
#include "devconfig/PropertyWindowContext.h"
#include "platform/MessageTarget.h"

#include <QWidget>

#include <functional>

class PaneCombo;
class PaneNameEdit;
class QCheckBox;
struct BaseUnitRecord;

class CZQConfigForm : public QWidget, public platform::MessageTarget {
    Q_OBJECT
public:
    CZQConfigForm(const PropertyWindowContext& context, QWidget* parent, platform::Handle window);
    ~CZQConfigForm() override;

    // The base unit's address (a portable receiver's gives its base unit's).
    void SetAddress(std::uint32_t address);
    // Builds the controls from the record (OnInitDialog).
    void Create(int locked);
    QString GetTitleText() const;
    void SetLockState(int locked);
    // The property window's title follows the name.
    std::function<void(const QString&)> titleChanged;

protected:
    platform::Result onMessage(platform::Message& message) override;
    void onTimer(int id) override;
    void paintEvent(QPaintEvent*) override;

private:
    BaseUnitRecord* record() const;
    PaneDevice device() const;
    void fill();
    void onCombo(int index, int comboIndex);
    void onCheck(int flag);
    void onQl(int index);
    void commitName();
    void refresh();
    bool disconnected() const;

    PropertyWindowContext m_context;
    platform::Handle m_window;
    PaneRequester m_requester;
    std::uint32_t m_address = 0;
    int m_locked = 0;
    PaneCombo* m_type = nullptr;
    PaneNameEdit* m_name = nullptr;
    PaneCombo* m_combos[7] = {};
    QCheckBox* m_checks[8] = {};
    PaneCombo* m_ql = nullptr;
};
