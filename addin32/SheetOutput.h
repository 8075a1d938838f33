// Where the random-number dialog writes its samples in the spreadsheet: the current worksheet
// at the selection, or a new worksheet.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/WorksheetOutput.h"

// The add-in's implementation on the host's C interface.
class TExcelSheetOutput : public TWorksheetOutput {
public:
    bool CurrentSheetAvailable() override;
    int MaxRows() override;
    bool BeginTarget(int destination) override;
    int FitToRows(int size) override;
    bool WriteValues(const double* values, int count, int requested) override;

private:
    bool targetSet = false;
    std::uintptr_t sheet = 0;
    int startRow = 0;
    int startColumn = 0;

    bool SetColumn(const double* values, int first, int count);
};
