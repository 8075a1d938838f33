// Text and CSV import: the line reader, the split and row-range rules that fill a preview sheet,
// and the dialog where the user picks delimiters and rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>

#include "services/SheetCore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TSpreadSheet;

// The whole contents of a plain file (a pipe or device is refused, as it may never end); false
// when it cannot be read.
bool ReadImportFile(const std::string& name, std::string& bytes);

// One parsed line: its fields in order; a line of blanks has none.
struct TDataRow {
    std::vector<std::string> Fields;
};

// Reads a text file line by line and splits each line at the delimiters. The file is read
// whole as bytes at Open: a UTF-8 byte-order mark is dropped, valid UTF-8 is kept as it is and
// anything else is taken as Windows-1252; lines end at LF, CR LF or CR.
class TDataImporter {
public:
    // Closes any open file first; false, with no file open, when the file cannot be read.
    bool Open(const std::string& name);
    void Close();
    void Rewind() { Position = 0; }
    const std::string& FileName() const { return Name; }
    bool IsOpen() const { return Opened; }

    void ClearDelimiters() { Delimiters.clear(); }
    void AddDelimiter(char c) { Delimiters.push_back(c); }
    bool IsDelimiter(char c) const;

    // The next line split into a row; false at the end of the file or with no file open. An
    // empty line gives a row without fields, except after the last line end.
    bool ReadRow(TDataRow& row);
    // Steps over the next line; false at the end, as ReadRow.
    bool SkipRow();
    // Splits one line (without its line end) as ReadRow does.
    TDataRow SplitLine(std::string_view line) const;

private:
    // The next line, without its end; false at the end.
    bool NextLine(std::string_view& line);

    std::vector<char> Delimiters;
    std::string Name;
    std::string Text;
    std::size_t Position = 0;
    bool Opened = false;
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
};

// Parses the importer's whole file with the options into the sheet: the sheet is cleared and
// filled with its history in update mode, a title row "Var1", "Var2"... is made unless the
// first taken row holds the titles, and every field is trimmed of blanks at both ends.
TTextPreviewResult BuildTextPreview(TDataImporter& importer, const TImportTextOptions& options, TSheet& sheet);

// The message for rows left out by the row limit; empty when none were.
std::string RowsLeftOutMessage(const TTextPreviewResult& result);

class TfImportText : public QDialog {
    Q_OBJECT
public:
    explicit TfImportText(QWidget* owner = nullptr);
    ~TfImportText() override;

    // Import all rows from row 1, range "1-100".
    void ResetOptions();
    // Parses the whole file into the preview sheet; false after the warning when the range
    // text is invalid, with the old preview kept.
    bool BuildPreview();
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

    TDataImporter DataImporter;
    TTextPreviewResult Preview;
    bool PreviewCurrent = false;
};

// Called with the filled sheet and the new table's name when the user confirms an import; the
// main window makes the table item. False when the table could not be made.
using TImportSink = std::function<bool(const TSheet& sheet, const std::string& tableName)>;

// The text import of one file: the dialog (".csv" ticks the comma and the title row and unticks
// the space), the file opened (an error box when it cannot be), the first preview, and on OK the
// sheet handed to the sink under the file's title. False when nothing was imported.
bool ImportTextFile(const std::string& fileName, QWidget* owner, const TImportSink& sink);
