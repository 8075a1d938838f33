// Codes of the statistics, shared by the numerical kernels, samples and distributions.
#pragma once

// Codes of the descriptive statistics that samples and distributions share, continued by the
// function kinds that formula and report texts name. The values are saved in project files and
// exchanged with the add-ins and the engine library, so they never change.
enum TStatCode : int {
    scMin = 1,
    scMax = 2,
    scMean = 3,
    scRange = 4,
    scStdErr = 5,
    scVar = 6,
    scStdev = 7,
    scSkew = 8,
    scKurt = 9,  // excess kurtosis wherever a value is shown or returned
    scMedian = 10,
    scCVar = 11,
    scCount = 12,
    scMode = 13,
    fkPdf = 14,
    fkCdf = 15,
    fkSurv = 16,
    fkHaz = 17,
    fkCumHaz = 18,
    fkInv = 19,
    fkRand = 20,
    fkFit = 21,
};
