#pragma once
// Who may change the teachers' files (the banks, prog.ini, the journal's folder), in the words a
// teacher reads in the desk. The rights are the system's: the installed program gives them to a
// group of teachers, which each system names in its own way (DeskRightsPosix.cpp,
// DeskRightsWindows.cpp).
#include <QString>

namespace desk {

// "адміністратор комп'ютера (root) і вчителі з групи rotanik; ..." on Linux, the administrators and
// the group RotanikTeachers on Windows; ends without a full stop.
QString WhoMayChangeTheBanks();

}  // namespace desk
