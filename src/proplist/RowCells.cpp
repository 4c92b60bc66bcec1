/*
 * Puts editors, texts and colours into the grid's cells and keeps the model informed. A row build
 * uses the functions that clear a cell's editors first and then install a text, an edit box or a
 * combo. A refresh uses writeCell and refreshTableCell, which touch the text alone and count the
 * changes, with the row's setting copy telling what was last shown.
 */
#include "proplist/RowCells.h"

#include "config/Config.h"
#include "controls/IpAddressEdit.h"
#include "controls/MessageBox.h"
#include "controls/PaneMessages.h"
#include "controls/XListCtrl.h"
#include "devices/DeviceFrame.h"
#include "devices/DeviceStepEngine.h"
#include "devices/ProcedureFlags.h"
#include "devices/TreeDeviceForm.h"
#include "link/CommandTable.h"
#include "link/LinkResult.h"
#include "link/MMSocket.h"
#include "link/MSocketManager.h"
#include "link/SocketMessages.h"
#include "model/AddressTables.h"
#include "model/DataManager.h"
#include "model/DeviceDefinitions.h"
#include "model/FirmwareGates.h"
#include "model/ModelTables.h"
#include "model/NotAppliedMarks.h"
#include "model/TransmitterTypes.h"
#include "platform/AnsiText.h"
#include "platform/TimerService.h"
#include "proplist/PropertyListMessages.h"
#include "proplist/SecureKeyWaitMulti.h"
#include "proplist/SetPwdForm.h"
#include "proplist/SetTblAlertSetting.h"
#include "proplist/SetTblGpChSelection.h"
#include "proplist/SetTblSettingChange.h"
#include "status/QKBBaseForm.h"
#include "status/QKBForm.h"
#include "status/StatusMessages.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

using proplist::kNoData;

namespace {

// Edit box of a name cell: child, visible, auto-scrolling, selection kept, any case.
constexpr int kNameEditStyle = 0x50000180;

} // namespace

void RowCells::EmptyRow(int row)
{
    if (row < 0 || row >= kPropertyListRowCount)
        return;
    m_grid->ResetRow(row);
    // Enabled again so that a channel bound to this row later does not start with the cells its
    // predecessor had disabled.
    for (int c = col::IpAddress; c < kPropertyListColumnCount; ++c)
        m_grid->EnableCell(row, c, 1);
    m_model.clearRow(row);
}

void RowCells::markCell(int row, int column, bool failed)
{
    if (failed)
        m_grid->SetCellColors(row, column, xlist::kFailedText, xlist::kFailedBack);
    else
        m_grid->SetCellColors(row, column, xlist::kEnabledText, xlist::kEnabledBack);
}

bool RowCells::writeCell(int row, int column, const QString& text)
{
    if (m_grid->SetItemText(row, column, text) == 0)
        return false;
    m_model.countCellWrite();
    return true;
}

bool RowCells::refreshTableCell(int row, int column, ValueTextTable table, int value, std::uint8_t& copy,
                                         bool full, DropDown dropped)
{
    // A full refresh reads the value back from the text on screen, a plain one relies on the copy.
    const int shown = full ? FindValueOfText(table, m_grid->GetCellText(row, column)) : copy;
    if (shown == value)
        return false;
    // An open list is left alone unless the caller asks to overwrite. The copy stays as it was, so
    // the next refresh finds the difference again; Defer also marks the row for it in a plain
    // refresh, Skip does not.
    if (dropped != DropDown::Overwrite && m_grid->IsComboDroppedAt(row, column)) {
        if (!full && dropped == DropDown::Defer)
            m_model.setRefreshDeferred(row, true);
        return false;
    }
    const QString text = TextOfValue(table, value);
    // A value the table does not know is shown as such; the copy keeps the last known value.
    if (text.isEmpty()) {
        writeCell(row, column, kNoData);
        // True tells that the value differed from the one shown, even if the cell already read "NO
        // DATA" and writeCell counted nothing.
        return true;
    }
    writeCell(row, column, text);
    copy = std::uint8_t(value);
    return true;
}

void RowCells::plainCell(int row, int column, const QString& text)
{
    m_grid->ClearCellEditors(row, column);
    m_grid->SetItemText(row, column, text);
}

void RowCells::editCell(int row, int column, const QString& text)
{
    m_grid->ClearCellEditors(row, column);
    m_grid->SetCellEdit(row, column, 1, kNameEditStyle);
    m_grid->SetItemText(row, column, text);
}

void RowCells::listCombo(int row, int column, const QStringList& texts, int index, bool show)
{
    m_grid->ClearCellEditors(row, column);
    m_grid->SetCellCombo(row, column, &texts, 1, index, nullptr, show ? 1 : 0);
}

void RowCells::tableCombo(int row, int column, ValueTextTable table, int value, int count)
{
    // A negative index selects nothing in the combo; the text is then set separately below.
    const int index = RowOfValue(table, value);
    listCombo(row, column, TextsOf(table, count), index);
    // A value the table does not know is shown, never used as an index.
    if (index < 0)
        m_grid->SetItemText(row, column, kNoData);
}

void RowCells::disabledLook(int row, int column)
{
    // A cell marked as failed keeps its colours, so that disabling it does not hide the mark.
    const XListCellData* cell = m_grid->GetCell(row, column);
    if (cell && !cell->failed)
        m_grid->SetCellColors(row, column, xlist::kDisabledText, xlist::kDisabledBack);
}

void RowCells::FillRfPowerList(int row, const QStringList& texts)
{
    // The old choices go first, otherwise the new ones would be added behind them.
    m_model.removeRfPowerChoices(row);
    m_model.addRfPowerChoices(row, texts);
}
