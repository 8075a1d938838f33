// The type library of QuorvaneVB and its registration script, built from the method table.
#pragma once

#include <vector>

#include "platform/com/Registry.h"
#include "platform/com/TypeLib.h"

namespace QuorvaneXL {

TTypeLibDescription BuildTypeLibrary();
// The keys that registration writes under HKEY_CLASSES_ROOT; %MODULE% stands for the library's
// path.
std::vector<TRegScriptKey> RegistrationScript();

}  // namespace QuorvaneXL
