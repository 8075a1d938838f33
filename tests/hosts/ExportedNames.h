// What a shared library offers the programs that load it: the names its dynamic symbol table defines.
#pragma once

#include <set>
#include <string>

// The defined global and weak names of the library at the path, read from its loaded image.
std::set<std::string> ExportedNames(const char* libraryPath);
