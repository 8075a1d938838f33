#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "distributions/DistFactory.h"
#include "tests/common/Fixture.h"

namespace {

TData SortedSample(const std::vector<double>& values)
{
    TData sample;
    EXPECT_EQ(sample.SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr), 0);
    sample.SortAndGroup();
    return sample;
}

// Every continuous family at parameters where sample values inside the support have densities
// below the smallest double: the likelihood that the searches minimise and the fits report counts
// such a value at its true log-density, never as a lost value.
TEST(UnderflowLogLik, EveryContinuousFamilyCostsTinyDensitiesAtTheirLogarithm)
{
    const FixtureTable table = LoadFixture("underflow_loglik.csv");
    struct TCase {
        int family = 0;
        std::vector<double> params;
        std::vector<double> values;
        double nll = 0.0;
    };
    std::map<int, TCase> cases;
    for (const std::vector<double>& row : table.rows) {
        TCase& c = cases[static_cast<int>(row[table.Column("case")])];
        c.family = static_cast<int>(row[table.Column("family")]);
        c.params.clear();
        for (const char* column : {"p1", "p2", "p3", "p4", "p5", "p6"})
            c.params.push_back(row[table.Column(column)]);
        c.values.push_back(row[table.Column("x")]);
        c.nll -= row[table.Column("logpdf")];
    }
    std::set<int> families;
    for (auto& [index, c] : cases) {
        families.insert(c.family);
        auto dist = CreateDistById(c.family);
        SCOPED_TRACE(testing::Message() << "case " << index << " (" << dist->Name.Data() << ")");
        EXPECT_TRUE(dist->SetParams(c.params.data()));
        EXPECT_LT(RelativeError(dist->NegLogLik(SortedSample(c.values)), c.nll), 1e-12);
    }
    EXPECT_EQ(families.size(), 49u);
}

}  // namespace
