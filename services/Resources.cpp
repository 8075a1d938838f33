#include "services/Resources.h"

#include "services/TextUtils.h"

const TResource* FindResource(std::string_view name, const TResourceModule& module)
{
    for (std::size_t i = 0; i < module.Count; ++i)
        if (SameTextAscii(module.Entries[i]->Name, name))
            return module.Entries[i];
    return nullptr;
}
