// First-order Marcum Q function, the upper tail of the Rice distribution.
#pragma once

// Q1(a, b) for finite a, b >= 0; throws neError for other arguments and where Q falls below
// the smallest normal double.
double MarcumQ(double a, double b);
// 1 - Q1(a, b) for finite a, b >= 0: with full relative accuracy for b < a, where it is the
// smaller part, and as 1 - Q1 otherwise; throws neError for other arguments and where it falls
// below the smallest normal double.
double MarcumQComplement(double a, double b);
