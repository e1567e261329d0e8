#pragma once

#include <string>

// This computer's name as the system knows it, shown as a terminal may show it: the
// computer of every row of a local check's report.
std::string thisComputerName();
