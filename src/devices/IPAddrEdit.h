#pragma once
// "Edit IP Address": the add dialog's check under another caption and an
// "Apply" button.
#include "devices/IPAddrAdd.h"

class CIPAddrEdit : public CIPAddrAdd {
public:
    static constexpr int kTemplateId = 30006;
    explicit CIPAddrEdit(QWidget* parent = nullptr);
};
