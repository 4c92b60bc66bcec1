#pragma once
// The single-setting view of a portable base unit (".dov"): its own
// settings and alert switches, saved from the live record or loaded from
// the file's record into the base unit.
#include "fileviews/SingleSettingViewBase.h"

struct BaseUnitRecord;

class CSingleSettingViewZQ : public SingleSettingViewBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 30012;
    static constexpr int kRows = 19;

    // `loaded`: in load mode the base-unit record the file was read into.
    CSingleSettingViewZQ(SingleSettingViewHost& host, BaseUnitRecord* loaded, QWidget* parent = nullptr);

protected:
    bool initView() override;
    void onButton() override;

private:
    void loadSettings();

    BaseUnitRecord* m_loaded;
    BaseUnitRecord* m_shown = nullptr;
};
