// Loads a book from the bytes of a workbook file (".xls"), as tables imported from workbooks and
// tables saved by older versions hold them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "services/SheetCore.h"

// How long the reading process may work. Its own processor time decides, so that a workbook is
// read or refused alike on a busy machine and an idle one; the wall-clock time only ends a
// process that is stopped, never runs or lingers after its answer, and is generous for that
// reason.
struct TWorkbookReadLimits {
    int CpuSeconds = 20;
    int WallSeconds = 300;
};

// Thrown when the workbook reader program is missing: the installation is incomplete, and no
// workbook can be read until it is mended.
class TWorkbookReaderMissing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Replaces the book's pages by the workbook's sheets in order, with their captions and cell texts
// (numbers as their shortest round-trip text, dates and times as the reader gives them); the
// undo history is cleared. The reader library runs in the workbook reader program, started for
// each workbook with a time and a memory limit, and what it answers is checked (UTF-8 texts,
// cells inside the sheet); a long text that many cells show travels and is held once. Throws
// std::runtime_error (TWorkbookReaderMissing when the reader program is missing) when the bytes are not a readable workbook,
// or the reader crashed, reached a limit or answered something malformed; the book is then
// unchanged. Answers the number of sheets read: with none the book holds one empty page, which
// is no sheet of the workbook.
int LoadBookFromWorkbook(TSheetBook& book, std::string_view image, const TWorkbookReadLimits& limits = {});

// The workbook reader program that LoadBookFromWorkbook starts: an absolute path to the file
// beside the program or library that holds this code, as an installation puts it there; empty
// when that file cannot be told.
std::string WorkbookReaderPath();

// LoadBookFromWorkbook with the reader program named by an absolute path.
int LoadBookFromWorkbookWith(const std::string& reader, TSheetBook& book, std::string_view image,
                             const TWorkbookReadLimits& limits = {});
