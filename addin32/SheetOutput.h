// Where the random-number dialog writes its samples in the spreadsheet: the current worksheet
// at the selection, or a new worksheet.
#pragma once

#include <cstdint>
#include <string>

// Destination codes of the random-number dialog that go to a worksheet.
constexpr int rdCurrentSheet = 1;
constexpr int rdNewSheet = 2;

// What the dialog needs of the host; the add-in implements it, the window layer calls it.
class TWorksheetOutput {
public:
    virtual ~TWorksheetOutput() = default;
    // Whether the active sheet takes values: a worksheet or a macro sheet.
    virtual bool CurrentSheetAvailable() = 0;
    // Rows of a worksheet of the host.
    virtual int MaxRows() = 0;
    // Chooses the start cell: the selection's first cell, or A1 of a new worksheet that it
    // makes active. False, writing nothing anywhere, when there is no selection of one area or
    // no new worksheet could be made.
    virtual bool BeginTarget(int destination) = 0;
    // The part of size that fits between the start cell and the sheet's last row.
    virtual int FitToRows(int size) = 0;
    // Sets the values as numbers down the start cell's column; false when the host refuses. A
    // sample cut at the last row says how many values were left out.
    virtual bool WriteValues(const double* values, int count, int requested) = 0;
};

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
