#pragma once
// "doctor": what the account running the tool may do in the program's places, and whether that is
// what its role should have (banks/RoleCheck.h finds it, this says it).
#include <ostream>

#include "banks/RoleCheck.h"

namespace bank {

// Prints the report in Ukrainian and gives the exit status: 0 when nothing deviates, 1 otherwise.
int PrintRoleReport(const banks::TRoleReport& report, const std::string& folder, std::ostream& out);

}  // namespace bank
