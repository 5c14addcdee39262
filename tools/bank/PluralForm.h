#pragma once
// The Ukrainian number forms, which the bank tool shares with the teacher's libraries (core).
#include "core/PluralForm.h"

namespace bank {

using ::PluralForm;

}  // namespace bank
