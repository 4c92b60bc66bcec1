#pragma once
// What a user does in the frame's device list to reach a device's property
// window: the device's row clicked, then the list's Property button.
#include "app/MainFrame.h"
#include "app/PaneIds.h"
#include "controls/ThemeButton.h"
#include "devices/TreeDeviceForm.h"
#include "devices/ViewTree.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>

// `address` in network order, as the records hold it.
inline void clickPropertyButtonOf(CMainFrame& frame, std::uint32_t address)
{
    auto* tree = dynamic_cast<CTreeDeviceForm*>(frame.paneWindow(pane::DeviceList));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* item = tree->deviceTree()->FindItemByData(address);
    ASSERT_NE(item, nullptr);
    const QRect label = tree->deviceTree()->visualItemRect(item);
    QTest::mouseClick(tree->deviceTree()->viewport(), Qt::LeftButton, {}, QPoint(label.left() + 30, label.center().y()));
    QWidget* property = tree->button(CTreeDeviceForm::kProperty);
    ASSERT_TRUE(property->isVisible() && property->isEnabled());
    QTest::mouseClick(property, Qt::LeftButton);
}
