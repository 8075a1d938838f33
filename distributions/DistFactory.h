// The factory that hands out distribution objects by display name, catalogue id or short code.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "distributions/DistBase.h"
#include "distributions/DistCatalogue.h"

// Makes a default-constructed object of one family.
using TDistCreator = std::unique_ptr<TDistBase> (*)();

template <class TFamily>
std::unique_ptr<TDistBase> NewDist()
{
    return std::make_unique<TFamily>();
}

// The family class of each catalogue id, null while the class does not exist; entry 0 is no
// family. A family's file is entered here once its class exists.
extern const TDistCreator DistCreators[DistCount + 1];

// Owns one prototype of every family and hands out prepared clones. Lookups match keys exactly,
// letter case included.
class TDistFactory {
public:
    static constexpr int NameSlots = 203;
    static constexpr int CodeSlots = 183;

    // Builds the prototypes in catalogue order, each named and numbered from the catalogue.
    explicit TDistFactory(const TDistCreator (&creators)[DistCount + 1]);

    // Catalogue id of a display name; 0 for none.
    int GetDistId(std::string_view name) const;
    // A new prepared object, owned by the caller, or null when no family has that display name,
    // catalogue id or short code, or the family's class does not exist. Callers check for null.
    std::unique_ptr<TDistBase> CreateDist(std::string_view name) const;
    std::unique_ptr<TDistBase> CreateDistById(int id) const;
    std::unique_ptr<TDistBase> CreateByCode(std::string_view code) const;

    // Table slots of display names and of short codes; every catalogue key has a slot of its own.
    static int HashName(std::string_view text);
    static int HashCode(std::string_view text);

private:
    int GetDistIdByCode(std::string_view code) const;
    std::unique_ptr<TDistBase> CreateFromPrototype(int id) const;

    // Catalogue id by slot, 0 for an empty slot.
    std::array<int, NameSlots> ByName{};
    std::array<int, CodeSlots> ByCode{};
    // By catalogue id; null where the family's class does not exist.
    std::array<std::unique_ptr<TDistBase>, DistCount + 1> Prototypes;
};

// The program's factory, built from DistCreators on first use and read-only afterwards.
const TDistFactory& DistFactory();

// Lookups and creation on the program's factory.
int GetDistId(std::string_view name);
std::unique_ptr<TDistBase> CreateDist(std::string_view name);
std::unique_ptr<TDistBase> CreateDistById(int id);
std::unique_ptr<TDistBase> CreateDistByCode(std::string_view code);
