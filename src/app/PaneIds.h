#pragma once
// Ids of the main frame's panes (the docking widgets' objectName is the id).

namespace pane {
inline constexpr int MessageLog = 1520;
inline constexpr int DeviceList = 1500;
inline constexpr int ToolBar = 1524;
inline constexpr int PropertyList = 1530;
inline constexpr int ZuRadavOrevize = 1521;
inline constexpr int ReDodevEduvadad = 1523;
inline constexpr int SpectrumAnalyzer = 1525;
inline constexpr int SimpleStatusViewer = 1982;
inline constexpr int StatusViewer = 1510; // the client area, not a docking pane

// Creation order of the docking panes.
inline constexpr int kCreationOrder[] = {MessageLog, DeviceList, ToolBar, PropertyList,
                                         ZuRadavOrevize, ReDodevEduvadad, SpectrumAnalyzer,
                                         SimpleStatusViewer};
} // namespace pane
