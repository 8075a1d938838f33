#include "distributions/DistFactory.h"

#include <cstdint>

namespace {

// The hash walk of both tables: each character, taken as a signed byte, is added and the sum
// mixed by two shifts.
int HashSlot(std::string_view text, int leftShift, int rightShift, int slots)
{
    std::uint32_t h = 0;
    for (const char ch : text) {
        const std::uint32_t t = h + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(ch)));
        h = (t << leftShift) | (t >> rightShift);
    }
    return static_cast<int>(h % static_cast<std::uint32_t>(slots));
}

bool IsCatalogueId(int id)
{
    return id >= 1 && id <= DistCount;
}

}  // namespace

TDistFactory::TDistFactory(const TDistCreator (&creators)[DistCount + 1])
{
    for (int id = 1; id <= DistCount; ++id) {
        const TDistInfo& info = DistInfoTable[id];
        ByName[HashName(info.DisplayName)] = id;
        ByCode[HashCode(info.ShortCode)] = id;
        if (!creators[id])
            continue;
        Prototypes[id] = creators[id]();
        Prototypes[id]->Name = TStr(info.DisplayName);
        Prototypes[id]->Id = id;
    }
}

int TDistFactory::GetDistId(std::string_view name) const
{
    const int id = ByName[HashName(name)];
    return id != 0 && DistInfoTable[id].DisplayName == name ? id : 0;
}

std::unique_ptr<TDistBase> TDistFactory::CreateDist(std::string_view name) const
{
    return CreateFromPrototype(GetDistId(name));
}

std::unique_ptr<TDistBase> TDistFactory::CreateDistById(int id) const
{
    return CreateFromPrototype(id);
}

std::unique_ptr<TDistBase> TDistFactory::CreateByCode(std::string_view code) const
{
    return CreateFromPrototype(GetDistIdByCode(code));
}

int TDistFactory::HashName(std::string_view text)
{
    return HashSlot(text, 21, 8, NameSlots);
}

int TDistFactory::HashCode(std::string_view text)
{
    return HashSlot(text, 18, 17, CodeSlots);
}

int TDistFactory::GetDistIdByCode(std::string_view code) const
{
    const int id = ByCode[HashCode(code)];
    return id != 0 && DistInfoTable[id].ShortCode == code ? id : 0;
}

std::unique_ptr<TDistBase> TDistFactory::CreateFromPrototype(int id) const
{
    if (!IsCatalogueId(id) || !Prototypes[id])
        return nullptr;
    std::unique_ptr<TDistBase> dist = Prototypes[id]->Clone();
    dist->Prepare();
    return dist;
}

const TDistFactory& DistFactory()
{
    static const TDistFactory factory(DistCreators);
    return factory;
}

int GetDistId(std::string_view name)
{
    return DistFactory().GetDistId(name);
}

std::unique_ptr<TDistBase> CreateDist(std::string_view name)
{
    return DistFactory().CreateDist(name);
}

std::unique_ptr<TDistBase> CreateDistById(int id)
{
    return DistFactory().CreateDistById(id);
}

std::unique_ptr<TDistBase> CreateDistByCode(std::string_view code)
{
    return DistFactory().CreateByCode(code);
}
