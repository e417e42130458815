#pragma once
// What the ODBC configuration says about drivers and data sources: whether a data
// source uses the DXQ driver (its driver's name contains "DXQ"), and whether the SQL
// Server Native Client 11.0 driver is installed (a "Driver" entry in its odbcinst.ini
// section). Read through the driver manager on each call; any thread.

#include <string_view>

[[nodiscard]] bool IsDXQDataSource(std::string_view dataSourceName);

enum class NativeClient { Absent, Installed };
[[nodiscard]] NativeClient FindNativeClientDriver();
