// Fixture rows of one value each (case, family, parameters, x, its log-density) gathered into the
// samples of their cases, each with the negative log-likelihood that its rows add up to.
#pragma once

#include <initializer_list>
#include <map>
#include <vector>

#include "tests/common/Fixture.h"

struct TLogLikCase {
    int Family = 0;
    std::vector<double> Params;
    std::vector<double> Values;
    double Nll = 0.0;
};

inline std::map<int, TLogLikCase> LogLikCases(const FixtureTable& table,
                                              std::initializer_list<const char*> paramColumns)
{
    std::map<int, TLogLikCase> cases;
    for (const std::vector<double>& row : table.rows) {
        TLogLikCase& c = cases[static_cast<int>(row[table.Column("case")])];
        c.Family = static_cast<int>(row[table.Column("family")]);
        c.Params.clear();
        for (const char* column : paramColumns)
            c.Params.push_back(row[table.Column(column)]);
        c.Values.push_back(row[table.Column("x")]);
        c.Nll -= row[table.Column("logpdf")];
    }
    return cases;
}
