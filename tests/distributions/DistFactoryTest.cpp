/*
 * Tests the distribution catalogue tables and the factory that turns a display name, id or short
 * code into a new distribution object. The catalogue tests check DistInfoTable, DistParamDefs and
 * the QV_FAMILY_FACTS table against one another and against the objects CreateDistById returns.
 * The factory tests first pin the name and code hash slots to a fixture. They then build
 * TDistFactory over three kinds of creator array: one with the test exponential in every slot, one
 * with a single filled slot, and the program's own DistCreators. Ids 0, -1 and 58 lie outside the
 * catalogue and give empty names, id 0 and null objects.
 */
#include "distributions/DistFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "distributions/DistCatalogue.h"
#include "tests/common/Fixture.h"
#include "tests/distributions/TestFamilies.h"

namespace {

// Both name lookups return empty text for ids outside the catalogue instead of failing, and
// IsDistFittable returns false there; ids 41 and 42 sit on either side of the fittable flag.
TEST(DistCatalogue, NamesByIdWithEmptyTextOutsideTheCatalogue)
{
    EXPECT_STREQ(GetDistName(4).Data(), "Normal");
    EXPECT_STREQ(GetDistName(57).Data(), "Rice");
    EXPECT_STREQ(GetDistName(0).Data(), "");
    EXPECT_STREQ(GetDistName(58).Data(), "");
    EXPECT_STREQ(GetDistAbbrevName(6).Data(), "Phased Bi-Exp.");
    EXPECT_STREQ(GetDistAbbrevName(38).Data(), "Hypergeom.");
    EXPECT_STREQ(GetDistAbbrevName(7).Data(), "Phased Bi-Weibull");
    EXPECT_STREQ(GetDistAbbrevName(-1).Data(), "");
    EXPECT_FALSE(IsDistFittable(42));
    EXPECT_TRUE(IsDistFittable(41));
    EXPECT_FALSE(IsDistFittable(0));
}

TEST(DistCatalogue, EntriesAndDescriptorsAreWellFormed)
{
    int discrete = 0;
    // The loop starts at 1 because id 0 is not a catalogue entry.
    for (int id = 1; id <= DistCount; ++id) {
        const TDistInfo& info = DistInfoTable[id];
        EXPECT_NE(std::string(info.DisplayName), "") << id;
        EXPECT_NE(std::string(info.ShortCode), "") << id;
        EXPECT_NE(std::string(info.HelpKey), "") << id;
        EXPECT_TRUE(std::set<int>({1, 2, 3, 4, 6, 7}).contains(info.Group)) << id;
        // A bool adds as 0 or 1, so this counts the families whose group DistTypeOfSupport maps to
        // discrete; exactly eight must.
        discrete += DistTypeOfSupport(info.Group) == dtDiscrete;
    }
    EXPECT_EQ(discrete, 8);

    for (int i = 0; i < DistParamDefCount; ++i) {
        const TDistParamDef& def = DistParamDefs[i];
        // Each parameter symbol is a single character.
        EXPECT_EQ(std::string(def.Symbol).size(), 1u) << i;
        EXPECT_GE(def.Meaning, -1) << i;
        EXPECT_LT(def.Meaning, DistParamMeaningCount) << i;
        EXPECT_TRUE(def.ValueType == pvReal || def.ValueType == pvInteger) << i;
        // A parameter either has no save tag (0) or one in the range 101 to 132.
        EXPECT_TRUE(def.SaveTag == 0 || (def.SaveTag >= 101 && def.SaveTag <= 132)) << i;
    }
}

// The family table's facts are the families' own: the factory's object of every row has the
// row's parameter count, and the worksheet set says discrete exactly for the discrete families.
TEST(DistCatalogue, FamilyTableAgreesWithTheFamilies)
{
    struct TSheetRow {
        int Id;
        std::string_view Sheet;
    };
// X-macro: each QV_FAMILY_FACTS row expands to one TSheetRow, keeping the id and the fourth field
// stringized as the sheet name; the trailing comma lets the rows form the array initializer.
#define QV_TEST_SHEET_ROW(id, code, params, sheet, ...) TSheetRow{id, #sheet},
    const TSheetRow sheets[] = {QV_FAMILY_FACTS(QV_TEST_SHEET_ROW)};
#undef QV_TEST_SHEET_ROW
    // One row per family, so the loop covers every id.
    ASSERT_EQ(std::size(sheets), static_cast<std::size_t>(DistCount));
    for (const TSheetRow& row : sheets) {
        const int id = row.Id;
        const std::unique_ptr<TDistBase> dist = CreateDistById(id);
        ASSERT_NE(dist, nullptr) << id;
        EXPECT_EQ(dist->ParamCount, DistInfoTable[id].ParamCount) << id;
        EXPECT_EQ(FamilyFacts[id].ParamCount, DistInfoTable[id].ParamCount) << id;
        EXPECT_EQ(FamilyFacts[id].ShortCode, DistInfoTable[id].ShortCode) << id;
        // Each short code must map back to its id; an unknown code gives 0, as checked after the
        // loop.
        EXPECT_EQ(FamilyIdByCode(DistInfoTable[id].ShortCode), id);
        // Compares two booleans: the row's sheet is "Discrete" exactly when the created object's
        // DistType is discrete.
        EXPECT_EQ(row.Sheet == "Discrete", dist->DistType == dtDiscrete) << id;
    }
    EXPECT_EQ(FamilyIdByCode("Weibul"), 0);
}

// The fixture gives, for each id, the slot that the name and the code should hash to; matching it
// pins both hash functions.
TEST(DistFactory, TableSlotsFollowTheHashWalk)
{
    const FixtureTable table = LoadFixture("dist_hashes.csv");
    ASSERT_EQ(table.rows.size(), static_cast<std::size_t>(DistCount));
    std::set<int> nameSlots;
    std::set<int> codeSlots;
    for (const std::vector<double>& row : table.rows) {
        const int id = static_cast<int>(row[table.Column("id")]);
        const int nameSlot = TDistFactory::HashName(DistInfoTable[id].DisplayName);
        const int codeSlot = TDistFactory::HashCode(DistInfoTable[id].ShortCode);
        EXPECT_EQ(nameSlot, row[table.Column("name_slot")]) << id;
        EXPECT_EQ(codeSlot, row[table.Column("code_slot")]) << id;
        nameSlots.insert(nameSlot);
        codeSlots.insert(codeSlot);
    }
    // As many distinct slots as families means no two families share a name slot or a code slot.
    EXPECT_EQ(nameSlots.size(), static_cast<std::size_t>(DistCount));
    EXPECT_EQ(codeSlots.size(), static_cast<std::size_t>(DistCount));
    // A byte above 127 counts negative; the slot still lies inside the table.
    const int slot = TDistFactory::HashName("Fr\xe9" "chet");
    // Even with a byte above 127, the slot must lie in [0, NameSlots).
    EXPECT_GE(slot, 0);
    EXPECT_LT(slot, TDistFactory::NameSlots);
}

// Every catalogue id made by the test exponential.
struct TAllTestFamilies {
    // Index 0 stays null so that the array is indexed by id directly.
    TDistCreator Creators[DistCount + 1] = {};

    TAllTestFamilies()
    {
        for (int id = 1; id <= DistCount; ++id)
            Creators[id] = NewDist<TTestExp>;
    }
};

// Every lookup path, including the free GetDistId, must agree on the id. The same creator serves
// all ids, so the id and display name on each object come from the factory's lookup, not from the
// class.
TEST(DistFactory, EveryCatalogueEntryIsFoundByNameIdAndShortCode)
{
    const TAllTestFamilies families;
    const TDistFactory factory(families.Creators);
    for (int id = 1; id <= DistCount; ++id) {
        const TDistInfo& info = DistInfoTable[id];
        EXPECT_EQ(factory.GetDistId(info.DisplayName), id);
        EXPECT_EQ(GetDistId(info.DisplayName), id);
        const std::unique_ptr<TDistBase> byName = factory.CreateDist(info.DisplayName);
        const std::unique_ptr<TDistBase> byId = factory.CreateDistById(id);
        const std::unique_ptr<TDistBase> byCode = factory.CreateByCode(info.ShortCode);
        // All three objects are checked alike, so a fault in any one path shows with the id.
        for (const TDistBase* dist : {byName.get(), byId.get(), byCode.get()}) {
            ASSERT_NE(dist, nullptr) << id;
            EXPECT_EQ(dist->Id, id);
            EXPECT_STREQ(dist->Name.Data(), info.DisplayName);
            // Handed out prepared.
            EXPECT_EQ(dist->ParamCount, 2) << id;
            EXPECT_EQ(dist->DistType, dtContinuous) << id;
        }
        // A new object each time, never the prototype.
        EXPECT_NE(byName.get(), byId.get());
    }
}

// Names are compared exactly: a different case, a trailing space or newline, an empty name and a
// name with a byte above 127 all give 0.
TEST(DistFactory, UnknownKeysAreRefused)
{
    const TAllTestFamilies families;
    const TDistFactory factory(families.Creators);
    for (const char* name : {"normal", "", "Normal ", "Gamma\n", "Fr\xe9" "chet"})
        EXPECT_EQ(factory.GetDistId(name), 0) << name;
    EXPECT_EQ(factory.CreateDist("normal"), nullptr);
    EXPECT_EQ(factory.CreateDistById(0), nullptr);
    EXPECT_EQ(factory.CreateDistById(58), nullptr);
    EXPECT_EQ(factory.CreateDistById(-1), nullptr);
    // Neither "exp" nor a display name is accepted as a short code.
    EXPECT_EQ(factory.CreateByCode("exp"), nullptr);
    EXPECT_EQ(factory.CreateByCode("Exponential"), nullptr);
    EXPECT_EQ(factory.CreateByCode(""), nullptr);

    // A key that lands in a family's slot is still compared with that family's key.
    std::set<int> usedSlots;
    for (int id = 1; id <= DistCount; ++id)
        usedSlots.insert(TDistFactory::HashCode(DistInfoTable[id].ShortCode));
    int tried = 0;
    // Walks keys Q0, Q1, … to find three whose code hash hits an occupied slot, so the factory
    // must compare the stored code rather than trust the slot; the limit on n keeps the loop
    // finite.
    for (int n = 0; tried < 3 && n < 10000; ++n) {
        const std::string key = "Q" + std::to_string(n);
        if (!usedSlots.contains(TDistFactory::HashCode(key)))
            continue;
        ++tried;
        EXPECT_EQ(factory.CreateByCode(key), nullptr) << key;
    }
    // Fails if fewer than three colliding keys turn up among the first 10000.
    EXPECT_EQ(tried, 3);
}

// Name lookup uses the catalogue alone, so Normal is found as id 4 even though its creator slot is
// null; creation then gives null.
TEST(DistFactory, FamiliesWithoutAClassAreFoundButNotCreated)
{
    TDistCreator creators[DistCount + 1] = {};
    creators[1] = NewDist<TTestExp>;
    const TDistFactory factory(creators);
    // Id 4 comes from the catalogue, as in the first test.
    EXPECT_EQ(factory.GetDistId("Normal"), 4);
    EXPECT_EQ(factory.CreateDist("Normal"), nullptr);
    EXPECT_EQ(factory.CreateByCode("Normal"), nullptr);
    EXPECT_NE(factory.CreateDist("Exponential"), nullptr);
}

// With the program's own creators, an object exists exactly where DistCreators has an entry. Each
// object must report its id and display name, a Params vector as long as ParamCount, at least one
// parameter, and a DistType that follows from its Support.
TEST(DistFactory, TheProgramsFactoryCreatesEveryFamilyWhoseClassExists)
{
    for (int id = 1; id <= DistCount; ++id) {
        const std::unique_ptr<TDistBase> dist = CreateDistById(id);
        ASSERT_EQ(dist != nullptr, DistCreators[id] != nullptr) << id;
        if (!dist)
            continue;
        EXPECT_EQ(dist->Id, id);
        EXPECT_STREQ(dist->Name.Data(), DistInfoTable[id].DisplayName);
        EXPECT_EQ(dist->ParamCount, static_cast<int>(dist->Params.size()));
        EXPECT_GT(dist->ParamCount, 0) << id;
        EXPECT_EQ(dist->DistType, DistTypeOfSupport(dist->Support)) << id;
        // Reached only when a creator exists, so lookups by name and by code return an object too.
        EXPECT_EQ(CreateDist(DistInfoTable[id].DisplayName)->Id, id);
        EXPECT_EQ(CreateDistByCode(DistInfoTable[id].ShortCode)->Id, id);
    }
    EXPECT_EQ(CreateDistById(0), nullptr);
    EXPECT_EQ(CreateDistById(58), nullptr);
}

}  // namespace
