// The incomplete beta ratio with its complement, for callers that need 1 - I_x(a, b) in full
// precision where it is small.
#pragma once

// Stores I_x(a, b) in *w and 1 - I_x(a, b) in *w1, each computed directly where it is the
// smaller, for shapes a, b >= 0 and x + y = 1. Returns 0 on success, else (with *w = *w1 = 0):
// 1 a or b negative or not a finite number; 2 a = b = 0; 3 x outside [0, 1]; 4 y outside [0, 1];
// 5 |x + y - 1| above three times epsilon; 6 x = a = 0; 7 y = b = 0; 8 no finite result (shapes
// whose sum overflows).
int BRatio(double a, double b, double x, double y, double* w, double* w1);
