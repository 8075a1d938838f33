// Small dense linear systems: the Newton steps of the likelihood searches solve one per step.
#pragma once

#include <vector>

// Solves a x = b for the n x n symmetric matrix a (row by row, n the length of b) by Cholesky's
// method; answers false where a is not positive definite or the solution is not finite, x then
// undefined.
bool SolveCholesky(std::vector<double> a, const std::vector<double>& b, std::vector<double>& x);
