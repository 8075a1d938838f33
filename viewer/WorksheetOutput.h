// What the random-number dialog needs of a spreadsheet host to write its samples into worksheets;
// the hosted deliverables implement it.
#pragma once

// Destination codes of the random-number dialog that go to a worksheet.
constexpr int rdCurrentSheet = 1;
constexpr int rdNewSheet = 2;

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
