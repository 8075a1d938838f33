#include "app/Fmimporttext.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "distributions/Str.h"
#include "forms/AccessKeys.h"
#include "forms/Fmabout.h"
#include "forms/Fmdatamodule.h"
#include "forms/SpreadSheet.h"
#include "numerics/Progress.h"
#include "services/FileUtils.h"
#include "services/LangDef.h"
#include "services/Shell.h"
#include "services/Tags.h"
#include "services/TextUtils.h"

namespace {

// The blanks of a line: skipped at its start, and no delimiters at its end.
constexpr std::string_view Blanks(" \t\0", 3);

bool IsBlank(char c)
{
    return Blanks.find(c) != std::string_view::npos;
}

// The first CR or LF from the position on; npos when there is none.
std::size_t FindLineEnd(std::string_view text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] == '\n' || text[i] == '\r')
            return i;
    return std::string_view::npos;
}

// The platform's trim: every control character and space at both ends goes.
bool IsTrimmed(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimField(std::string_view field)
{
    const auto keep = [](char c) { return !IsTrimmed(c); };
    const auto first = std::find_if(field.begin(), field.end(), keep);
    const auto last = std::find_if(field.rbegin(), field.rend(), keep).base();
    return first < last ? std::string_view(&*first, static_cast<std::size_t>(last - first)) : std::string_view();
}

// What a cell keeps of a field: the field trimmed and cut to what a table keeps of a cell (whole
// characters of a UTF-8 text), and trimmed again where the cut leaves blanks at its end.
std::string_view CellTextOfField(std::string_view field, bool utf8)
{
    const std::string_view text = TrimField(field);
    if (text.size() <= ImportFieldByteLimit)
        return text;
    return TrimField(utf8 ? Utf8Prefix(text, ImportFieldByteLimit) : text.substr(0, ImportFieldByteLimit));
}

bool TakesRow(const TImportTextOptions& options, const std::vector<TIntRange>& ranges, std::int64_t number)
{
    switch (options.Mode) {
    case TRowRangeMode::AllRows:
        return true;
    case TRowRangeMode::FromRow:
        return number >= options.StartRow;
    case TRowRangeMode::RangeList:
        return std::any_of(ranges.begin(), ranges.end(),
                           [number](const TIntRange& r) { return r.From <= number && number <= r.To; });
    }
    return false;
}

void SetDelimiters(TDataImporter& importer, const TImportTextOptions& options)
{
    importer.ClearDelimiters();
    const std::pair<bool, char> boxes[] = {{options.Comma, ','},    {options.Hyphen, '-'}, {options.Space, ' '},
                                           {options.Semicolon, ';'}, {options.Colon, ':'},  {options.Tab, '\t'}};
    for (const auto& [ticked, c] : boxes)
        if (ticked)
            importer.AddDelimiter(c);
}

// Keeps a sheet and its history in update mode for one scope, whatever leaves it.
class TSheetUpdate {
public:
    explicit TSheetUpdate(TSheet& sheet) : Sheet(sheet)
    {
        Sheet.BeginUpdate();
        Sheet.BeginHistoryUpdate();
    }
    ~TSheetUpdate()
    {
        Sheet.EndHistoryUpdate();
        Sheet.EndUpdate();
    }
    TSheetUpdate(const TSheetUpdate&) = delete;
    TSheetUpdate& operator=(const TSheetUpdate&) = delete;

private:
    TSheet& Sheet;
};

QString Text(const char* section, const char* key, const char* def = "")
{
    return QString::fromStdString(LangDef.GetText(section, key, def));
}

void OpenImportHelp(const std::string& topic)
{
    if (!ShowHtmlHelp(HelpFileName, topic))
        ShowWarningMessage(SharedTexts.ErrHelpFile, 0);
}

}  // namespace

bool ReadImportFile(const std::string& name, std::string& bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error))
        return false;
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

TDataImporter::TDataImporter(std::size_t blockSize) : BlockSize(std::max<std::size_t>(blockSize, 1)) {}

TDataImporter::~TDataImporter()
{
    Close();
}

bool TDataImporter::Open(const std::string& name)
{
    Close();
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (error)
        return false;
    File = std::fopen(name.c_str(), "rb");
    if (File == nullptr)
        return false;
    Name = name;
    Size = size;
    Rewind();
    return true;
}

void TDataImporter::Close()
{
    if (File != nullptr)
        std::fclose(File);
    File = nullptr;
    Name.clear();
    Size = 0;
    Buffer.clear();
    Buffer.shrink_to_fit();
    Start = 0;
    Read = 0;
}

void TDataImporter::Rewind()
{
    if (File != nullptr)
        std::rewind(File);
    Buffer.clear();
    Start = 0;
    Read = 0;
    ByteLimit = 0;
    Exhausted = File == nullptr;
    AtLimit = false;
    Failed = false;
    MarkChecked = false;
    Utf8 = TUtf8Check();
}

bool TDataImporter::ReadBlock()
{
    if (Exhausted)
        return false;
    // Lines already given are dropped first, so that the buffer holds at most one block more
    // than the line being read.
    if (Start > 0) {
        Buffer.erase(0, Start);
        HeldRunStart -= std::min(HeldRunStart, Start);
        Start = 0;
    }
    std::size_t wanted = BlockSize;
    if (ByteLimit > 0)
        wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, ByteLimit - std::min(ByteLimit, Read)));
    const std::size_t old = Buffer.size();
    Buffer.resize(old + wanted);
    const std::size_t got = wanted > 0 ? std::fread(Buffer.data() + old, 1, wanted, File) : 0;
    Buffer.resize(old + got);
    Read += got;
    Utf8.Add(std::string_view(Buffer).substr(old));
    if (got < wanted || got == 0) {
        Exhausted = true;
        Failed = std::ferror(File) != 0;
        // A limit that falls on the file's end leaves nothing unread.
        AtLimit = ByteLimit > 0 && Read >= ByteLimit && Read < Size && !std::feof(File);
        if (!AtLimit)
            Utf8.Finish();
    }
    return got > 0;
}

bool TDataImporter::IsDelimiter(char c) const
{
    return std::find(Delimiters.begin(), Delimiters.end(), c) != Delimiters.end();
}

bool TDataImporter::ReadLineFields(std::vector<std::string_view>& fields, std::size_t keep, std::int64_t& dropped,
                                   const std::function<bool()>& proceed)
{
    return PassLine(fields, keep, dropped, proceed, true);
}

bool TDataImporter::SkipLine(const std::function<bool()>& proceed)
{
    std::vector<std::string_view> none;
    std::int64_t dropped = 0;
    return PassLine(none, 0, dropped, proceed, false);
}

bool TDataImporter::PassLine(std::vector<std::string_view>& fields, std::size_t keep, std::int64_t& dropped,
                             const std::function<bool()>& proceed, bool split)
{
    fields.clear();
    dropped = 0;
    if (File == nullptr)
        return false;
    const auto nextBlock = [&] {
        ReadBlock();
        return !proceed || proceed();
    };
    if (!MarkChecked) {
        constexpr std::string_view Mark = "\xEF\xBB\xBF";
        while (Buffer.size() < Mark.size() && !Exhausted)
            if (!nextBlock())
                return false;
        if (std::string_view(Buffer).starts_with(Mark))
            Start = Mark.size();
        MarkChecked = true;
    }
    LineFieldBytes.clear();
    LineFieldSpans.clear();
    HeldDelimiters = 0;
    bool lineStart = true;
    std::size_t heldBack = 0;
    // Splits what remains of the line through its end and gives the fields kept before it first.
    const auto finishLine = [&](std::string_view rest) {
        if (!split)
            return;
        TakeHeldDelimiters(Start + rest.size(), dropped);
        if (LineFieldSpans.empty()) {
            SplitPiece(rest, lineStart, true, fields, keep, dropped);
            return;
        }
        SplitPiece(rest, lineStart, true, PieceFields, keep - std::min(keep, LineFieldSpans.size()), dropped);
        for (const auto& [at, length] : LineFieldSpans)
            fields.push_back(std::string_view(LineFieldBytes).substr(at, length));
        fields.insert(fields.end(), PieceFields.begin(), PieceFields.end());
    };
    std::size_t scan = Start;
    for (;;) {
        const std::size_t end = FindLineEnd(Buffer, scan);
        if (end != std::string::npos) {
            // A CR that ends the buffer may be the first half of a CR LF.
            if (Buffer[end] == '\r' && end + 1 == Buffer.size() && !Exhausted) {
                const std::size_t offset = end - Start;
                if (!nextBlock())
                    return false;
                scan = Start + offset;
                continue;
            }
            finishLine(std::string_view(Buffer).substr(Start, end - Start));
            const bool crlf = Buffer[end] == '\r' && end + 1 < Buffer.size() && Buffer[end + 1] == '\n';
            Start = end + (crlf ? 2 : 1);
            return true;
        }
        if (Exhausted) {
            // The line that the byte limit cuts is not given.
            if (AtLimit || (lineStart && Start >= Buffer.size()))
                return false;
            finishLine(std::string_view(Buffer).substr(Start));
            Start = Buffer.size();
            return true;
        }
        // The bytes held back are split again with the next piece: letting go only once they are
        // less than half of the line in hand keeps a long kept field from being split over and
        // over.
        if (!split) {
            // No line end in the buffer: all of it belongs to the line being passed over.
            lineStart = lineStart && Start == Buffer.size();
            Start = Buffer.size();
        } else if (Buffer.size() - Start >= 2 * heldBack + BlockSize) {
            LetGoOfFinishedFields(keep, dropped, lineStart);
            heldBack = Buffer.size() - Start;
        }
        const std::size_t offset = Buffer.size() - Start;
        if (!nextBlock())
            return false;
        scan = Start + offset;
    }
}

void TDataImporter::LetGoOfFinishedFields(std::size_t keep, std::int64_t& dropped, bool& lineStart)
{
    TakeHeldDelimiters(std::string::npos, dropped);
    SplitFinishedFields(keep, dropped, lineStart);
    ShortenBlankRun(keep, lineStart);
}

void TDataImporter::SplitFinishedFields(std::size_t keep, std::int64_t& dropped, bool& lineStart)
{
    const std::string_view line = std::string_view(Buffer).substr(Start);
    // Blanks at the end may turn out to end the line, where they are no delimiters.
    const std::size_t last = line.find_last_not_of(Blanks);
    if (last == std::string_view::npos)
        return;
    std::size_t unfinished = SplitPiece(line.substr(0, last + 1), lineStart, false, PieceFields,
                                        keep - std::min(keep, LineFieldSpans.size()), dropped);
    for (const std::string_view field : PieceFields) {
        LineFieldSpans.emplace_back(LineFieldBytes.size(), field.size());
        LineFieldBytes.append(field);
    }
    // An unfinished field past the kept ones is only counted: its last byte stands for it.
    const bool unfinishedKept = LineFieldSpans.size() < keep;
    if (!unfinishedKept && unfinished <= last)
        unfinished = last;
    // Until its first field is finished, the line is split from its start again.
    lineStart = lineStart && unfinished == 0;
    Start += unfinished;
    if (unfinishedKept && FieldByteLimit > 0)
        CutUnfinishedField();
}

void TDataImporter::CutUnfinishedField()
{
    // The field starts at Start and ends at its last byte that is no blank: blanks after it may
    // turn out to be delimiters, and stay. It holds no delimiter, but at the line's start the
    // blanks before it, which are no delimiters there.
    const std::string_view field = std::string_view(Buffer).substr(Start);
    const std::size_t last = field.find_last_not_of(Blanks);
    if (last == std::string_view::npos)
        return;
    std::size_t lead = 0;
    while (lead <= last && IsTrimmed(field[lead]))
        ++lead;
    const std::size_t keptEnd = std::min(lead + FieldByteLimit, last + 1);
    Buffer.erase(Start + keptEnd, last + 1 - keptEnd);
    // One byte of the lead stays, so that a field of nothing but such bytes is still a field.
    if (lead > 1)
        Buffer.erase(Start, lead - 1);
}

// A run of blanks at the end of the line in hand is held until the line goes on past it: at the
// line's end its blanks are no delimiters. Held whole, a long run (a file that a crash filled
// with NUL bytes) would take as much memory as a long field without a limit. Should the line go
// on, the run gives the rest of the unfinished field, the delimiters in it and the fields between
// them, all of which trimming empties; so a run of blanks that are no delimiters keeps only as
// many bytes as a field does, a run of spaces that is one delimiter keeps one space, and the
// delimiters that end fields past the kept ones are only counted.
void TDataImporter::ShortenBlankRun(std::size_t keep, bool lineStart)
{
    if (FieldByteLimit == 0)
        return;
    const std::size_t lastOther = Buffer.find_last_not_of(Blanks);
    const std::size_t from = lastOther == std::string::npos || lastOther < Start ? Start : lastOther + 1;
    HeldRunStart = from;
    if (Buffer.size() - from <= FieldByteLimit)
        return;
    std::string run;
    if (lineStart && from == Start) {
        // Blanks before the line's first field are passed over, delimiters or not.
        run.push_back(Buffer[from]);
    } else {
        // The unfinished field and those after it take the kept fields left, each ended by a
        // delimiter.
        const std::size_t room = keep - std::min(keep, LineFieldSpans.size());
        std::size_t ended = 0;
        std::size_t plain = 0;
        for (std::size_t i = from; i < Buffer.size(); ++i) {
            const char c = Buffer[i];
            if (!IsDelimiter(c)) {
                // Within a kept field as far as a field keeps bytes; past the kept fields, nothing.
                if (ended < room && plain++ < FieldByteLimit)
                    run.push_back(c);
                continue;
            }
            plain = 0;
            if (c == ' ' && i + 1 < Buffer.size() && Buffer[i + 1] == ' ')
                continue;
            // A run of spaces that reaches the buffer's end may go on in the next block: its one
            // space stays and is counted once the run is whole.
            if (c == ' ' && i + 1 == Buffer.size()) {
                run.push_back(c);
                break;
            }
            if (ended++ < room)
                run.push_back(c);
            else
                ++HeldDelimiters;
        }
    }
    Buffer.replace(from, std::string::npos, run);
}

void TDataImporter::TakeHeldDelimiters(std::size_t end, std::int64_t& dropped)
{
    if (HeldDelimiters == 0)
        return;
    const std::size_t other = Buffer.find_first_not_of(Blanks, HeldRunStart);
    if (other != std::string::npos && other < end) {
        dropped += HeldDelimiters;
        HeldDelimiters = 0;
    }
}

bool TDataImporter::ReadRow(TDataRow& row)
{
    std::vector<std::string_view> fields;
    std::int64_t dropped = 0;
    if (!ReadLineFields(fields, SIZE_MAX, dropped))
        return false;
    row.Fields.clear();
    for (const std::string_view field : fields)
        row.Fields.push_back(DecodeField(field));
    return true;
}

std::string TDataImporter::DecodeField(std::string_view bytes) const
{
    return ReadsUtf8() ? std::string(bytes) : TextFromCp1252(bytes);
}

TDataRow TDataImporter::SplitLine(std::string_view line) const
{
    std::vector<std::string_view> fields;
    SplitLine(line, fields);
    return TDataRow{{fields.begin(), fields.end()}};
}

void TDataImporter::SplitLine(std::string_view line, std::vector<std::string_view>& fields) const
{
    std::int64_t dropped = 0;
    SplitPiece(line, true, true, fields, SIZE_MAX, dropped);
}

std::size_t TDataImporter::SplitPiece(std::string_view piece, bool lineStart, bool lineEnd,
                                      std::vector<std::string_view>& fields, std::size_t keep,
                                      std::int64_t& dropped) const
{
    fields.clear();
    // Blanks after the last other character go; last is its index.
    const std::size_t last = piece.find_last_not_of(Blanks);
    if (last == std::string_view::npos)
        return piece.size();
    const auto give = [&](std::string_view field) {
        if (fields.size() < keep)
            fields.push_back(field);
        else
            ++dropped;
    };
    std::size_t i = 0;
    if (lineStart)
        while (IsBlank(piece[i]))
            ++i;
    // The first field starts at 0 with its leading blanks; trimming takes them off later.
    std::size_t start = 0;
    for (; i <= last; ++i) {
        const char c = piece[i];
        const bool delimiter = IsDelimiter(c);
        if (delimiter && c == ' ' && piece[i + 1] == ' ')
            continue;  // a run of spaces is one delimiter, ending at its last space
        if (delimiter) {
            give(piece.substr(start, i - start));
            start = i + 1;
        } else if (i == last && lineEnd) {
            give(piece.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    return start;
}

TTextPreviewResult BuildTextPreview(TDataImporter& importer, const TImportTextOptions& options, TSheet& sheet,
                                    const TTextReadBounds& bounds, TProgress* progress)
{
    TTextPreviewResult result;
    std::vector<TIntRange> ranges;
    if (options.Mode == TRowRangeMode::RangeList &&
        (options.RangeText.empty() || !ParseRangeList(options.RangeText, ranges)))
        return result;
    result.Valid = true;
    importer.Rewind();
    importer.SetByteLimit(bounds.Bytes);
    // One byte past those that a cell keeps shows whether the cut splits a character.
    importer.SetFieldByteLimit(ImportFieldByteLimit + 1);
    SetDelimiters(importer, options);
    if (progress != nullptr)
        progress->Start(100, LangDef.GetText("fImportText", "CAPTION", "Import Text File").c_str(),
                        std::filesystem::path(importer.FileName()).filename().string().c_str());
    const std::uint64_t size = std::max<std::uint64_t>(importer.FileSize(), 1);
    // Asked after every block, inside a long line too.
    std::function<bool()> proceed;
    if (progress != nullptr)
        proceed = [&] {
            progress->Step(static_cast<int>(importer.BytesRead() * 100 / size));
            result.Canceled = progress->IsCanceled();
            return !result.Canceled;
        };
    // Cells get the field bytes as they are; they become text once the encoding is known.
    bool anyHighByte = false;

    const int firstDataRow = options.FirstRowTitles ? 0 : 1;
    int widest = 0;
    {
        const TSheetUpdate update(sheet);
        sheet.ClearAll();
        std::vector<std::string_view> fields;
        std::int64_t dropped = 0;
        int taken = 0;
        bool more = true;
        for (std::int64_t number = 1;; ++number) {
            if (taken == bounds.Rows && bounds.Rows > 0) {
                more = importer.SkipLine(proceed);
                break;
            }
            // The fields of a line that becomes no row are only counted.
            const bool chosen = TakesRow(options, ranges, number);
            const bool takes = chosen && taken < ImportRowLimit;
            if (!(takes ? importer.ReadLineFields(fields, SheetMaxColumns, dropped, proceed) : importer.SkipLine(proceed))) {
                more = false;
                break;
            }
            if (!takes) {
                result.RowsLeftOut += chosen ? 1 : 0;
                continue;
            }
            const int count = static_cast<int>(fields.size());
            result.FieldsLeftOut += dropped;
            widest = std::max(widest, count);
            const int sheetRow = firstDataRow + taken;
            for (int j = 0; j < count; ++j) {
                const std::string_view text =
                    CellTextOfField(fields[static_cast<std::size_t>(j)], importer.ReadsUtf8());
                if (text.empty())
                    continue;
                anyHighByte = anyHighByte || std::any_of(text.begin(), text.end(),
                                                         [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
                sheet.SetCellText(j, sheetRow, text);
            }
            ++taken;
        }
        result.ReadFailed = importer.ReadFailed();
        result.Complete = !result.Canceled && !result.ReadFailed && !more && !importer.StoppedAtLimit();
        if (anyHighByte && !importer.ReadsUtf8())
            for (int row = firstDataRow; row < firstDataRow + taken; ++row)
                for (int column = 0; column < widest; ++column)
                    if (const std::string_view text = sheet.CellText(column, row); !text.empty())
                        sheet.SetCellText(column, row, TextFromCp1252(text));
        for (int column = 0; column < widest; ++column)
            sheet.SetColumnWidth(column, sheet.DefaultColumnWidth());
        if (!options.FirstRowTitles)
            for (int column = 0; column < widest; ++column)
                sheet.SetCellText(column, 0, "Var" + std::to_string(column + 1));
    }
    if (progress != nullptr)
        progress->Finish();
    result.Rows = sheet.ContentRowCount() - (options.FirstRowTitles || widest == 0 ? 0 : 1);
    result.Columns = sheet.ContentColumnCount();
    return result;
}

std::string RowsLeftOutMessage(const TTextPreviewResult& result)
{
    if (result.RowsLeftOut == 0)
        return {};
    const int leftOut = static_cast<int>(std::min<std::int64_t>(result.RowsLeftOut, INT32_MAX));
    return FormatLangText(LangDef.GetCountText("fImportText", "ROWS_LEFT_OUT", leftOut,
                                               "A table holds at most %d rows: %d further rows were left out."),
                          "", {ImportRowLimit, leftOut});
}

TfImportText::TfImportText(QWidget* owner) : QDialog(owner)
{
    setObjectName("fImportText");
    auto* layout = new QVBoxLayout(this);

    pagesMain = new QTabWidget(this);
    pagesMain->setObjectName("pagesMain");
    sheetInfo = new QWidget;
    sheetRowRange = new QWidget;
    sheetFieldDelims = new QWidget;
    pagesMain->addTab(sheetInfo, {});
    pagesMain->addTab(sheetRowRange, {});
    pagesMain->addTab(sheetFieldDelims, {});

    auto* info = new QGridLayout(sheetInfo);
    lFName = new QLabel;
    labelFName = new QLabel;
    lCols = new QLabel;
    labelCols = new QLabel;
    lRows = new QLabel;
    labelRows = new QLabel;
    info->addWidget(lFName, 0, 0);
    info->addWidget(labelFName, 0, 1);
    info->addWidget(lCols, 1, 0);
    info->addWidget(labelCols, 1, 1);
    info->addWidget(lRows, 2, 0);
    info->addWidget(labelRows, 2, 1);
    info->setColumnStretch(1, 1);

    auto* range = new QGridLayout(sheetRowRange);
    radioA = new QRadioButton;
    radioB = new QRadioButton;
    radioC = new QRadioButton;
    spinStartRow = new QSpinBox;
    spinStartRow->setRange(0, SheetMaxRows);
    editRange = new QLineEdit;
    cbFirstRowTitles = new QCheckBox;
    range->addWidget(radioA, 0, 0);
    range->addWidget(radioB, 1, 0);
    range->addWidget(spinStartRow, 1, 1);
    range->addWidget(radioC, 2, 0);
    range->addWidget(editRange, 2, 1);
    range->addWidget(cbFirstRowTitles, 3, 0, 1, 2);
    range->setColumnStretch(1, 1);

    auto* delims = new QGridLayout(sheetFieldDelims);
    cbComma = new QCheckBox;
    cbHyphen = new QCheckBox;
    cbSpace = new QCheckBox;
    cbTab = new QCheckBox;
    cbColon = new QCheckBox;
    cbSemicolon = new QCheckBox;
    cbSpace->setChecked(true);
    cbTab->setChecked(true);
    delims->addWidget(cbComma, 0, 0);
    delims->addWidget(cbSemicolon, 0, 1);
    delims->addWidget(cbColon, 0, 2);
    delims->addWidget(cbSpace, 1, 0);
    delims->addWidget(cbTab, 1, 1);
    delims->addWidget(cbHyphen, 1, 2);
    layout->addWidget(pagesMain);

    pPreview = new QLabel;
    layout->addWidget(pPreview);
    ssheet = new TSpreadSheet(this);
    ssheet->setObjectName("ssheet");
    layout->addWidget(ssheet, 1);

    auto* buttons = new QHBoxLayout;
    btnHelp = new QPushButton;
    btnUpdate = new QPushButton;
    btnOk = new QPushButton("OK");
    btnCancel = new QPushButton;
    btnOk->setDefault(true);
    buttons->addWidget(btnHelp);
    buttons->addWidget(btnUpdate);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    for (QRadioButton* radio : {radioA, radioB, radioC})
        connect(radio, &QRadioButton::toggled, this, &TfImportText::radioAClick);
    for (QCheckBox* box : {cbComma, cbHyphen, cbSpace, cbTab, cbColon, cbSemicolon, cbFirstRowTitles})
        connect(box, &QCheckBox::toggled, this, &TfImportText::OptionChanged);
    connect(editRange, &QLineEdit::textChanged, this, &TfImportText::OptionChanged);
    connect(spinStartRow, &QSpinBox::valueChanged, this, &TfImportText::OptionChanged);
    connect(btnUpdate, &QPushButton::clicked, this, &TfImportText::btnUpdateClick);
    connect(btnOk, &QPushButton::clicked, this, &TfImportText::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfImportText::btnHelpClick);

    ApplyTexts();
    ResetOptions();
    resize(640, 560);
}

TfImportText::~TfImportText() = default;

void TfImportText::ApplyTexts()
{
    setWindowTitle(Text("fImportText", "CAPTION"));
    QFont bold = pPreview->font();
    bold.setBold(LangDef.GetBoldStyle().Bold);
    pPreview->setFont(bold);
    pPreview->setText(Text("Common", "PREVIEW"));
    btnHelp->setText(Text("Buttons", "HELP"));
    btnUpdate->setText(Text("Buttons", "UPDATE"));
    btnCancel->setText(Text("Buttons", "CANCEL"));
    lFName->setText(Text("fImportText", "FNAME"));
    lCols->setText(Text("fImportText", "COLS"));
    lRows->setText(Text("fImportText", "ROWS"));
    cbTab->setText(Text("Common", "TAB"));
    cbComma->setText(Text("Common", "COMMA"));
    cbColon->setText(Text("Common", "COLON"));
    cbSpace->setText(Text("Common", "SPACE"));
    cbHyphen->setText(Text("Common", "HYPHEN"));
    cbSemicolon->setText(Text("Common", "SEMICOL"));
    cbFirstRowTitles->setText(Text("fImportText", "ROW_TITLES"));
    radioA->setText(Text("fImportText", "IMP_ALL_ROWS"));
    radioB->setText(Text("fImportText", "IMP_FROM_ROW"));
    radioC->setText(Text("fImportText", "IMP_RANGE"));
    pagesMain->setTabText(0, Text("fImportText", "INFO"));
    pagesMain->setTabText(1, Text("fImportText", "ROW_RANGE"));
    pagesMain->setTabText(2, Text("fImportText", "FIELD_DELIMS"));
    AssignAccessKeys(*this);
}

void TfImportText::ResetOptions()
{
    radioA->setChecked(true);
    spinStartRow->setValue(1);
    editRange->setText("1-100");
    radioAClick();
}

TImportTextOptions TfImportText::Options() const
{
    TImportTextOptions options;
    options.Comma = cbComma->isChecked();
    options.Hyphen = cbHyphen->isChecked();
    options.Space = cbSpace->isChecked();
    options.Semicolon = cbSemicolon->isChecked();
    options.Colon = cbColon->isChecked();
    options.Tab = cbTab->isChecked();
    options.Mode = radioB->isChecked()   ? TRowRangeMode::FromRow
                   : radioC->isChecked() ? TRowRangeMode::RangeList
                                         : TRowRangeMode::AllRows;
    options.StartRow = spinStartRow->value();
    options.RangeText = editRange->text().toStdString();
    options.FirstRowTitles = cbFirstRowTitles->isChecked();
    return options;
}

bool TfImportText::BuildPreview()
{
    const TTextPreviewResult result = BuildTextPreview(DataImporter, Options(), ssheet->Sheet(), PreviewBounds);
    if (!result.Valid) {
        ShowWarningMessage(LangDef.GetText("fImportText", "INV_ROW_RANGE", "Specified row range is invalid."), 0);
        return false;
    }
    if (result.ReadFailed) {
        ShowErrorMessage(LangDef.GetText("Common", "ERR_OPEN_FILE", "Cannot open the file."), 0);
        return false;
    }
    Preview = result;
    // A preview of the file's first part counts its rows as "at least".
    labelRows->setText(QString::number(result.Rows) + (result.Complete ? "" : "+"));
    labelCols->setText(QString::number(result.Columns));
    labelFName->setText(QString::fromStdString(std::filesystem::path(DataImporter.FileName()).filename().string()));
    if (result.RowsLeftOut > 0)
        ShowWarningMessage(RowsLeftOutMessage(result), 0);
    return true;
}

bool TfImportText::ImportWholeFile()
{
    auto table = std::make_unique<TSheet>();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TTextPreviewResult result = BuildTextPreview(DataImporter, Options(), *table, {}, Progress);
    QApplication::restoreOverrideCursor();
    if (!result.Valid || result.Canceled)
        return false;
    // Part of a file is never imported as if it were the whole of it.
    if (result.ReadFailed) {
        ShowErrorMessage(LangDef.GetText("Common", "ERR_OPEN_FILE", "Cannot open the file."), 0);
        return false;
    }
    WholeTable = std::move(table);
    if (result.RowsLeftOut > 0)
        ShowWarningMessage(RowsLeftOutMessage(result), 0);
    return true;
}

const TSheet& TfImportText::ImportedSheet() const
{
    return WholeTable ? *WholeTable : ssheet->Sheet();
}

void TfImportText::btnUpdateClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BuildPreview();
    QApplication::restoreOverrideCursor();
}

void TfImportText::btnOkClick()
{
    if (!PreviewCurrent && !BuildPreview()) {
        reject();
        return;
    }
    // A cancelled import keeps the dialog open with its options, and makes no table.
    if (Preview.Complete || ImportWholeFile())
        accept();
}

void TfImportText::btnHelpClick()
{
    OpenImportHelp("/html/working_with_data/import.html#text");
}

void TfImportText::radioAClick()
{
    spinStartRow->setEnabled(radioB->isChecked());
    editRange->setEnabled(radioC->isChecked());
    PreviewCurrent = false;
}

void TfImportText::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The caller built the first preview just before showing the dialog.
    PreviewCurrent = true;
}

void TfImportText::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        btnHelpClick();
    QDialog::keyReleaseEvent(event);
}

bool ImportTextFile(const std::string& fileName, QWidget* owner, const TImportSink& sink, TProgress* progress)
{
    TfImportText dialog(owner);
    dialog.Progress = progress;
    const bool csv = LowerAscii(ExtractFileExtNoDot(fileName)) == "csv";
    dialog.cbComma->setChecked(csv);
    // Fields of a CSV file may hold spaces; other text files are mostly columns split by blanks.
    dialog.cbSpace->setChecked(!csv);
    if (csv)
        dialog.cbFirstRowTitles->setChecked(true);
    if (!dialog.Importer().Open(fileName)) {
        ShowErrorMessage(LangDef.GetText("Common", "ERR_OPEN_FILE", "Cannot open the file."), 0);
        return false;
    }
    QApplication::processEvents();
    dialog.ResetOptions();
    dialog.btnUpdateClick();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return sink(dialog.ImportedSheet(), FileTitle(fileName));
}
