#include "services/SheetWorkbook.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <freexl.h>
#include <unistd.h>

#include "services/FileUtils.h"

namespace {

// The image in a private temporary file (the reader takes only a path), removed on scope exit.
class TImageFile {
public:
    explicit TImageFile(std::string_view image) : Path(GetTempDir() + "qvbookXXXXXX")
    {
        const int fd = ::mkostemp(Path.data(), O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot create a temporary file for the workbook");
        bool written = true;
        for (std::size_t done = 0; done < image.size() && written;) {
            const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
            written = n > 0;
            done += written ? static_cast<std::size_t>(n) : 0;
        }
        ::close(fd);
        if (!written) {
            ::unlink(Path.c_str());
            throw std::runtime_error("cannot write the workbook to a temporary file");
        }
    }
    ~TImageFile() { ::unlink(Path.c_str()); }
    TImageFile(const TImageFile&) = delete;
    TImageFile& operator=(const TImageFile&) = delete;

    const std::string& Name() const { return Path; }

private:
    std::string Path;
};

struct TWorkbookCloser {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using TWorkbookHandle = std::unique_ptr<const void, TWorkbookCloser>;

void Check(int result, const char* what)
{
    if (result != FREEXL_OK)
        throw std::runtime_error(std::string("unreadable workbook: ") + what);
}

std::string NumberText(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string CellText(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? std::string(cell.value.text_value) : std::string();
    default:
        return {};
    }
}

std::unique_ptr<TSheet> ReadSheet(const void* handle, unsigned short index)
{
    const char* name = nullptr;
    Check(freexl_get_worksheet_name(handle, index, &name), "sheet name");
    Check(freexl_select_active_worksheet(handle, index), "sheet");
    unsigned int rows = 0;
    unsigned short columns = 0;
    Check(freexl_worksheet_dimensions(handle, &rows, &columns), "sheet size");
    auto sheet = std::make_unique<TSheet>(name ? name : "");
    sheet->BeginHistoryUpdate();
    const unsigned int lastRow = std::min(rows, static_cast<unsigned int>(SheetMaxRows));
    const unsigned short lastColumn = std::min<unsigned short>(columns, SheetMaxColumns);
    for (unsigned int row = 0; row < lastRow; ++row) {
        for (unsigned short column = 0; column < lastColumn; ++column) {
            FreeXL_CellValue cell{};
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
                continue;
            const std::string text = CellText(cell);
            if (!text.empty())
                sheet->SetCellText(column, static_cast<int>(row), text);
        }
    }
    sheet->EndHistoryUpdate();
    return sheet;
}

}  // namespace

int LoadBookFromWorkbook(TSheetBook& book, std::string_view image)
{
    if (image.empty())
        throw std::runtime_error("unreadable workbook: no bytes");
    const TImageFile file(image);
    const void* raw = nullptr;
    const int opened = freexl_open(file.Name().c_str(), &raw);
    const TWorkbookHandle handle(raw);
    Check(opened, "not a workbook");
    unsigned int count = 0;
    Check(freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &count), "sheet count");
    std::vector<std::unique_ptr<TSheet>> pages;
    for (unsigned int index = 0; index < count && index <= 0xFFFF; ++index)
        pages.push_back(ReadSheet(raw, static_cast<unsigned short>(index)));
    const int sheets = static_cast<int>(pages.size());
    book.ReplacePages(std::move(pages));
    return sheets;
}
