/*
 * Loads the library into this process, takes the symbol and string tables from its dynamic section
 * and collects each defined global or weak symbol that has a name. A library that cannot be opened
 * gives an empty set. The table's length comes from the classic hash table when there is one, and
 * otherwise from the distance between the two tables.
 */
#include "tests/hosts/ExportedNames.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

std::set<std::string> ExportedNames(const char* libraryPath)
{
    std::set<std::string> result;
    void* handle = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return result;
    link_map* map = nullptr;
    dlinfo(handle, RTLD_DI_LINKMAP, &map);
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    std::size_t count = 0;
    // The second word of a DT_HASH table is nchain, which equals the number of entries in the
    // symbol table.
    for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
        if (d->d_tag == DT_SYMTAB)
            symbols = reinterpret_cast<const ElfW(Sym)*>(d->d_un.d_ptr);
        else if (d->d_tag == DT_STRTAB)
            names = reinterpret_cast<const char*>(d->d_un.d_ptr);
        else if (d->d_tag == DT_HASH)
            count = reinterpret_cast<const Elf32_Word*>(d->d_un.d_ptr)[1];
    }
    // Without a classic hash table the symbols run up to the string table, which follows them.
    if (count == 0)
        count = static_cast<std::size_t>(names - reinterpret_cast<const char*>(symbols)) / sizeof(ElfW(Sym));
    for (std::size_t i = 0; i < count; ++i) {
        const int binding = ELF64_ST_BIND(symbols[i].st_info);
        // Undefined entries are the library's own imports and are left out, and so are local
        // symbols and the empty-named entry.
        if (symbols[i].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
            names[symbols[i].st_name] != '\0')
            result.insert(names + symbols[i].st_name);
    }
    dlclose(handle);
    return result;
}
