// Text and CSV import: the line reader, the split and row-range rules that fill a preview sheet,
// and the dialog where the user picks delimiters and rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QDialog>

#include "services/SheetCells.h"
#include "services/SheetCore.h"
#include "services/TextUtils.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TSpreadSheet;

class TProgress;

// The whole contents of a plain file (a pipe or device is refused, as it may never end); false
// when it cannot be read.
bool ReadImportFile(const std::string& name, std::string& bytes);

// One parsed line: its fields in order; a line of blanks has none.
struct TDataRow {
    std::vector<std::string> Fields;
};

// Reads a text file line by line, block by block, and splits each line at the delimiters. A
// UTF-8 byte-order mark is dropped; lines end at LF, CR LF or CR. The file's text is UTF-8 when
// all of it is well-formed UTF-8 and Windows-1252 otherwise; until the end has been read, what
// has been read so far decides.
class TDataImporter {
public:
    static constexpr std::size_t DefaultBlockSize = std::size_t{1} << 20;

    explicit TDataImporter(std::size_t blockSize = DefaultBlockSize);
    ~TDataImporter();
    TDataImporter(const TDataImporter&) = delete;
    TDataImporter& operator=(const TDataImporter&) = delete;

    // Closes any open file first; false, with no file open, when the name is no plain file (a
    // pipe or device may never end) or cannot be opened.
    bool Open(const std::string& name);
    void Close();
    // Back to the start of the file, with no byte limit.
    void Rewind();
    const std::string& FileName() const { return Name; }
    bool IsOpen() const { return File != nullptr; }
    std::uint64_t FileSize() const { return Size; }
    std::uint64_t BytesRead() const { return Read; }
    // Reads no further than this many bytes from the start; the line that the limit cuts is not
    // given. 0 lifts the limit.
    void SetByteLimit(std::uint64_t bytes) { ByteLimit = bytes; }
    // Of every field that ReadLineFields gives, at most this many bytes past the bytes that
    // trimming takes off its start are held while a long line is read, and a field is given with
    // at most a block more; the rest is read and let go. 0 lifts the limit.
    void SetFieldByteLimit(std::size_t bytes) { FieldByteLimit = bytes; }
    // True when the lines stopped at the byte limit with more of the file unread.
    bool StoppedAtLimit() const { return AtLimit; }
    // Whether every byte read so far is UTF-8 (see the class).
    bool ReadsUtf8() const { return Utf8.Valid(); }
    // True when reading the file failed before its end: the lines given end early.
    bool ReadFailed() const { return Failed; }

    void ClearDelimiters() { Delimiters.clear(); }
    void AddDelimiter(char c) { Delimiters.push_back(c); }
    bool IsDelimiter(char c) const;

    // The next line split into a row, its fields decoded; false at the end of the file or with
    // no file open. An empty line gives a row without fields, except after the last line end.
    bool ReadRow(TDataRow& row);
    // The next line split as ReadRow does, its fields left as bytes and valid until the next
    // read; false at the end, or once proceed has answered false (the line is then lost). Only
    // the first keep fields are given; beyond them, dropped counts the line's other fields. A line
    // longer than a block is split as it is read and its bytes let go, so that it takes no more
    // memory than its kept fields and a block or two; only a kept field still being read and a
    // run of blanks are held until the line goes on past them. proceed, when given, is asked
    // after every block read.
    bool ReadLineFields(std::vector<std::string_view>& fields, std::size_t keep, std::int64_t& dropped,
                        const std::function<bool()>& proceed = {});
    // Passes over the next line as ReadLineFields does, without splitting it: for the lines that
    // become no row, which a large file has by the million. False as ReadLineFields.
    bool SkipLine(const std::function<bool()>& proceed = {});
    // Splits one line (without its line end) as ReadRow does, its fields left as bytes.
    TDataRow SplitLine(std::string_view line) const;
    void SplitLine(std::string_view line, std::vector<std::string_view>& fields) const;

private:
    // Splits a piece of a line, from the line's start when lineStart (blanks before the first
    // field are no delimiters there) and through its end when lineEnd; otherwise the piece ends
    // with a character that is no blank and the line goes on after it, and its last field, left
    // unfinished, is not given. Fields go to fields while it holds fewer than keep; the others
    // are counted in dropped. Answers where the unfinished field starts in the piece.
    std::size_t SplitPiece(std::string_view piece, bool lineStart, bool lineEnd, std::vector<std::string_view>& fields,
                           std::size_t keep, std::int64_t& dropped) const;
    // Splits the finished fields of the line being read, keeps the bytes of those that are given
    // and lets go of the rest, up to the unfinished field.
    void LetGoOfFinishedFields(std::size_t keep, std::int64_t& dropped, bool& lineStart);
    void SplitFinishedFields(std::size_t keep, std::int64_t& dropped, bool& lineStart);
    // Lets go of the bytes of the kept unfinished field, from Start on, that no cell would show:
    // those that trimming takes off its start and those past FieldByteLimit after them.
    void CutUnfinishedField();
    // Shortens the run of blanks that ends the buffer to what it gives should the line go on
    // past it (see the definition).
    void ShortenBlankRun(std::size_t keep, bool lineStart);
    // Adds the delimiters that ShortenBlankRun counted in place of their bytes to dropped once a
    // byte other than a blank follows them before the line's end (end: npos for none in the
    // buffer); at the line's end they were no delimiters.
    void TakeHeldDelimiters(std::size_t end, std::int64_t& dropped);
    // ReadLineFields, or SkipLine where split is false.
    bool PassLine(std::vector<std::string_view>& fields, std::size_t keep, std::int64_t& dropped,
                  const std::function<bool()>& proceed, bool split);
    // Field bytes as text, in the encoding that the bytes read so far give.
    std::string DecodeField(std::string_view bytes) const;
    // Appends the next block to the buffer; false at the end of the file or the byte limit.
    bool ReadBlock();

    std::size_t BlockSize;
    std::vector<char> Delimiters;
    std::string Name;
    std::FILE* File = nullptr;
    std::uint64_t Size = 0;
    std::uint64_t Read = 0;
    std::uint64_t ByteLimit = 0;
    std::size_t FieldByteLimit = 0;
    // Bytes read and not yet given as lines start at Start.
    std::string Buffer;
    std::size_t Start = 0;
    bool Exhausted = false;
    bool AtLimit = false;
    bool Failed = false;
    bool MarkChecked = false;
    TUtf8Check Utf8;
    // The fields kept from the pieces of a long line that are let go: their bytes one after the
    // other, with each field's start and length.
    std::string LineFieldBytes;
    std::vector<std::pair<std::size_t, std::size_t>> LineFieldSpans;
    std::vector<std::string_view> PieceFields;
    // Delimiters of a shortened run of blanks that end fields past the kept ones, and where in
    // the buffer that run starts.
    std::int64_t HeldDelimiters = 0;
    std::size_t HeldRunStart = 0;
};

// Which rows of the file become rows of the preview.
enum class TRowRangeMode { AllRows, FromRow, RangeList };

struct TImportTextOptions {
    bool Comma = false;
    bool Hyphen = false;
    bool Space = false;
    bool Semicolon = false;
    bool Colon = false;
    bool Tab = false;
    TRowRangeMode Mode = TRowRangeMode::AllRows;
    // The first file line taken with FromRow, counted from 1 (0 takes every line too).
    int StartRow = 1;
    // Numbers and from-to ranges separated by commas, for RangeList.
    std::string RangeText = "1-100";
    bool FirstRowTitles = false;
};

// Most rows that one import takes: the size of the tables that the rest of the program makes,
// and a bound on the memory of one import.
inline constexpr int ImportRowLimit = 250000;
// Most bytes of a field that the import keeps: what a table keeps of a cell's text.
inline constexpr std::size_t ImportFieldByteLimit = SheetCellBlockTextLimit;

struct TTextPreviewResult {
    // False when the range text is empty or does not parse; the sheet is then untouched.
    bool Valid = false;
    // What the info page shows: the sheet's rows (the made-up title row not counted) and
    // columns.
    int Rows = 0;
    int Columns = 0;
    // Lines that the row choice took but that lay past ImportRowLimit, and fields that lay past
    // the sheet's last column; none of them is in the sheet.
    std::int64_t RowsLeftOut = 0;
    std::int64_t FieldsLeftOut = 0;
    // The whole file was read: the sheet is the whole import, not a part of it.
    bool Complete = false;
    // The user cancelled in the progress window; the sheet holds part of the file.
    bool Canceled = false;
    // Reading the file failed part-way; the sheet holds only what came before.
    bool ReadFailed = false;
};

// How much of the file a sheet shows; 0 bounds nothing.
struct TTextReadBounds {
    std::uint64_t Bytes = 0;
    int Rows = 0;
};

// What the dialog's preview reads of a file: enough to show the first rows and to see the
// encoding, and quick even on a slow disk.
inline constexpr TTextReadBounds PreviewBounds = {std::uint64_t{1} << 20, 1000};

// Parses the importer's file, within the bounds, with the options into the sheet: the sheet is
// cleared and filled with its history in update mode, a title row "Var1", "Var2"... is made
// unless the first taken row holds the titles, and every field is trimmed of blanks at both
// ends. The progress, when given, follows the bytes read and can cancel.
TTextPreviewResult BuildTextPreview(TDataImporter& importer, const TImportTextOptions& options, TSheet& sheet,
                                    const TTextReadBounds& bounds = {}, TProgress* progress = nullptr);

// The message for rows left out by the row limit; empty when none were.
std::string RowsLeftOutMessage(const TTextPreviewResult& result);

class TfImportText : public QDialog {
    Q_OBJECT
public:
    explicit TfImportText(QWidget* owner = nullptr);
    ~TfImportText() override;

    // Import all rows from row 1, range "1-100".
    void ResetOptions();
    // Parses the first part of the file (PreviewBounds) into the preview sheet; false after the
    // warning when the range text is invalid, with the old preview kept.
    bool BuildPreview();
    // The table that OK made: the preview when it held the whole file, else the whole import.
    const TSheet& ImportedSheet() const;
    TImportTextOptions Options() const;

    TDataImporter& Importer() { return DataImporter; }
    const TTextPreviewResult& LastPreview() const { return Preview; }

    void btnUpdateClick();
    void btnOkClick();
    void btnHelpClick();
    void radioAClick();
    // Every change of an option makes the preview stale.
    void OptionChanged() { PreviewCurrent = false; }
    bool IsPreviewCurrent() const { return PreviewCurrent; }

    // Shows the progress of reading a file larger than the preview, and can cancel it; none
    // shows nothing.
    TProgress* Progress = nullptr;

    QLabel* pPreview;
    QPushButton* btnUpdate;
    QPushButton* btnHelp;
    QPushButton* btnCancel;
    QPushButton* btnOk;
    TSpreadSheet* ssheet;
    QTabWidget* pagesMain;
    QWidget* sheetInfo;
    QWidget* sheetRowRange;
    QWidget* sheetFieldDelims;
    QLabel* lCols;
    QLabel* lRows;
    QLabel* labelCols;
    QLabel* labelRows;
    QLabel* lFName;
    QLabel* labelFName;
    QRadioButton* radioA;
    QRadioButton* radioB;
    QRadioButton* radioC;
    QCheckBox* cbFirstRowTitles;
    QLineEdit* editRange;
    QSpinBox* spinStartRow;
    QCheckBox* cbComma;
    QCheckBox* cbHyphen;
    QCheckBox* cbSpace;
    QCheckBox* cbTab;
    QCheckBox* cbColon;
    QCheckBox* cbSemicolon;

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void ApplyTexts();
    // Reads the whole file into a table of its own; false when the user cancelled.
    bool ImportWholeFile();

    TDataImporter DataImporter;
    TTextPreviewResult Preview;
    std::unique_ptr<TSheet> WholeTable;
    bool PreviewCurrent = false;
};

// Called with the filled sheet and the new table's name when the user confirms an import; the
// main window makes the table item. False when the table could not be made.
using TImportSink = std::function<bool(const TSheet& sheet, const std::string& tableName)>;

// The text import of one file: the dialog (".csv" ticks the comma and the title row and unticks
// the space), the file opened (an error box when it cannot be), the first preview, and on OK the
// sheet handed to the sink under the file's title. A file larger than the preview is read on OK
// with the progress. False when nothing was imported.
bool ImportTextFile(const std::string& fileName, QWidget* owner, const TImportSink& sink,
                    TProgress* progress = nullptr);
