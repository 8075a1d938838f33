// Writes the type library of QuorvaneVB to the file named by the one argument; the build places
// it beside the library, where registration looks for it.
#include <cstdio>
#include <fstream>

#include "automation/TypeLibrary.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.tlb>\n", argv[0]);
        return 2;
    }
    const std::string bytes = EncodeTypeLib(QuorvaneXL::BuildTypeLibrary());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
