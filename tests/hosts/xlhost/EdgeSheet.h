// A sheet with numbers at the edges of both sheet sizes, and the cells that the add-ins read from
// it: the tables of reference texts of both add-ins run against it.
#pragma once

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "tests/hosts/xlhost/XlHost.h"

// A block of cells in one column; Column -1: none, nothing was read.
struct TColumnCells {
    int Column = -1;
    int First = 0;
    int Last = -1;
    bool operator==(const TColumnCells&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TColumnCells& cells)
{
    return out << "column " << cells.Column << " rows " << cells.First << ".." << cells.Last;
}

constexpr int EdgeColumn = 2;
constexpr int LastRowBefore12 = 65535;
constexpr int LastRowFrom12 = 1048575;
constexpr int LastColumnBefore12 = 255;
constexpr int LastColumnFrom12 = 16383;

// Five numbers a block in column C: in the first rows, across row 16,384 (where a whole column
// that a host before version 12 answers short ends), in the last rows of the small sheet and the
// first rows past it, and in the last rows of the large sheet; five in the first rows of the last
// column of each size, and of column A, which a column wrapped past the byte form would read.
inline void FillEdges(TSheet& sheet)
{
    const int blocks[][3] = {{EdgeColumn, 0, 1},
                             {EdgeColumn, 16382, 11},
                             {EdgeColumn, LastRowBefore12 - 4, 21},
                             {EdgeColumn, LastRowBefore12 + 1, 31},
                             {EdgeColumn, LastRowFrom12 - 4, 41},
                             {LastColumnBefore12, 0, 51},
                             {LastColumnFrom12, 0, 61},
                             {0, 0, 71}};
    for (const auto& [column, row, first] : blocks)
        for (int i = 0; i < 5; ++i)
            sheet.Cells[{row + i, column}] = THostValue::Number(first + i);
}

// Defined names on the edge sheet, each from its first row, that a judgement by letters would take
// for whole columns: most hold no row letter R, and several begin with the column letter C. Where
// the host's style reads a text as cells ("C", "R" and "RC" in R1C1 style, "Col1" in A1 style from
// version 12 on), the host answers those cells, not the name.
inline void DefineEdgeNames(TXlHost& host)
{
    const std::uintptr_t sheet = host.ActiveSheet().Id;
    const XLREF12 firstTenOfA{0, 9, 0, 0};
    const XLREF12 firstFiveOfEdge{0, 4, EdgeColumn, EdgeColumn};
    // Past row 16,384, where a whole column that a host before version 12 answers short ends.
    const XLREF12 longOfEdge{0, 19999, EdgeColumn, EdgeColumn};
    const std::pair<const char*, XLREF12> names[] = {
        {"Data", firstTenOfA},   {"Cost", firstFiveOfEdge}, {"Col1", longOfEdge}, {"C1C", longOfEdge},
        {"C", firstTenOfA},      {"R", firstTenOfA},        {"RC", firstTenOfA},  {"Summe", firstFiveOfEdge},
        {"Sheet1!Local", firstFiveOfEdge},
    };
    for (const auto& [name, area] : names)
        host.Names[name] = THostValue::Reference(sheet, area);
}

// The numbers of the block, top down.
inline std::vector<double> NumbersIn(const TSheet& sheet, const TColumnCells& cells)
{
    std::vector<double> numbers;
    for (const auto& [at, value] : sheet.Cells)
        if (at.second == cells.Column && at.first >= cells.First && at.first <= cells.Last && value.Type == xltypeNum)
            numbers.push_back(value.Num);
    return numbers;
}

// The block that the coerced chunks cover when they follow each other down one column; none when
// nothing was coerced, and column -2 when the chunks do not join.
inline TColumnCells CellsRead(const std::vector<XLREF12>& chunks)
{
    if (chunks.empty())
        return {};
    TColumnCells read{chunks.front().colFirst, chunks.front().rwFirst, chunks.front().rwFirst - 1};
    for (const XLREF12& chunk : chunks) {
        if (chunk.colFirst != read.Column || chunk.colLast != read.Column || chunk.rwFirst != read.Last + 1)
            return {-2, 0, -1};
        read.Last = chunk.rwLast;
    }
    return read;
}
