/*
 * Encodes a workbook's sheets and cell texts as a stream of tagged records after a fixed prefix,
 * and decodes that stream back into sheets. TSheetAnswerWriter appends records to Bytes and hands
 * them to the sender once 64 KiB have built up; End sends whatever is left. A text of at least
 * TSheetTextPool::SharedBytes is sent once as a T record, and later cells refer to it by number.
 * ReadSheetAnswer walks the same records with TAnswerReader, fills each sheet inside a history
 * update so that no undo entries are made, and throws on any malformed byte. Every integer is four
 * bytes, least significant first.
 */
#include "services/SheetAnswer.h"

#include <stdexcept>
#include <utility>

#include "services/TextUtils.h"

namespace {

constexpr std::string_view AnswerMagic = "QVWB2";
// S: a sheet and its caption. C: a cell and its short text. T: the next long text, numbered
// from 0 in the order sent. R: a cell and the number of its long text. E: the end.
constexpr char RecordSheet = 'S';
constexpr char RecordCell = 'C';
constexpr char RecordText = 'T';
constexpr char RecordSharedCell = 'R';
constexpr char RecordEnd = 'E';
// The writer holds bytes until 65536 have built up, so the sender gets large blocks rather than
// one call per cell.
constexpr std::size_t FlushBytes = std::size_t{1} << 16;

// Writes the lowest byte first, so 0x01020304 appends 04 03 02 01; U32 in the reader reads the
// same order.
void AppendU32(std::string& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

class TAnswerReader {
public:
    explicit TAnswerReader(std::string_view answer) : Answer(answer) {}

    std::vector<std::unique_ptr<TSheet>> Pages()
    {
        // An answer shorter than the prefix yields a shorter substring, which compares unequal and
        // fails.
        if (Answer.substr(0, AnswerMagic.size()) != AnswerMagic)
            Fail();
        Position = AnswerMagic.size();
        std::vector<std::unique_ptr<TSheet>> pages;
        // Views into the answer, checked once however many cells show them.
        std::vector<std::string_view> shared;
        while (Position < Answer.size()) {
            const char record = Answer[Position++];
            if (record == RecordSheet) {
                pages.push_back(std::make_unique<TSheet>(std::string(Text())));
                // Opened so that the SetCellText calls below record no undo actions; the E record
                // closes it on every page.
                pages.back()->BeginHistoryUpdate();
            } else if (record == RecordText) {
                shared.push_back(Text());
            } else if ((record == RecordCell || record == RecordSharedCell) && !pages.empty()) {
                const std::uint32_t row = U32();
                const std::uint32_t column = U32();
                std::string_view text;
                if (record == RecordCell) {
                    text = Text();
                } else {
                    const std::uint32_t index = U32();
                    // Numbers are valid only for texts already sent: the third T record is index 2
                    // and needs shared.size() of at least 3.
                    if (index >= shared.size())
                        Fail();
                    text = shared[index];
                }
                // Checked here so that a cell outside the sheet becomes the same runtime_error as
                // any other malformed record, rather than the out_of_range that SetCellText would
                // throw.
                if (row >= static_cast<std::uint32_t>(SheetMaxRows) || column >= static_cast<std::uint32_t>(SheetMaxColumns))
                    Fail();
                pages.back()->SetCellText(static_cast<int>(column), static_cast<int>(row), text);
            } else if (record == RecordEnd && Position == Answer.size()) {
                for (auto& page : pages)
                    page->EndHistoryUpdate();
                return pages;
            } else {
                Fail();
            }
        }
        // Running out of bytes without an E record is malformed.
        Fail();
    }

private:
    [[noreturn]] static void Fail() { throw std::runtime_error("unreadable workbook: malformed answer"); }
    std::uint32_t U32()
    {
        // Position never passes Answer.size(), so this difference cannot wrap.
        if (Answer.size() - Position < 4)
            Fail();
        std::uint32_t value = 0;
        // Starts from the highest of the four bytes so that the first byte read ends up least
        // significant.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(Answer[Position + static_cast<std::size_t>(i)]);
        Position += 4;
        return value;
    }
    std::string_view Text()
    {
        const std::uint32_t length = U32();
        if (Answer.size() - Position < length)
            Fail();
        // The view points into the caller's answer; SetCellText copies it into the sheet, so the
        // sheets do not depend on the answer afterwards.
        const std::string_view text = Answer.substr(Position, length);
        Position += length;
        if (!IsValidUtf8(text))
            Fail();
        return text;
    }

    std::string_view Answer;
    std::size_t Position = 0;
};

}  // namespace

// Bytes starts out holding the prefix, so the first block sent always opens with it.
TSheetAnswerWriter::TSheetAnswerWriter(TSender sender) : Send(std::move(sender)), Bytes(AnswerMagic) {}

bool TSheetAnswerWriter::Sheet(std::string_view caption)
{
    Bytes += RecordSheet;
    Text(caption);
    return Flush(false);
}

bool TSheetAnswerWriter::Cell(std::uint32_t row, std::uint32_t column, std::string_view text)
{
    // Short texts go inline in a C record, which costs less than numbering them.
    if (text.size() < TSheetTextPool::SharedBytes) {
        Bytes += RecordCell;
        AppendU32(Bytes, row);
        AppendU32(Bytes, column);
        Text(text);
        return Flush(false);
    }
    // The transparent hash and std::equal_to<> let a string_view be looked up without building a
    // std::string.
    auto sent = Sent.find(text);
    if (sent == Sent.end()) {
        // The number is the map's size before insertion, so texts are numbered 0, 1, 2 in send
        // order, which matches the reader's shared vector.
        sent = Sent.emplace(std::string(text), static_cast<std::uint32_t>(Sent.size())).first;
        Bytes += RecordText;
        Text(text);
    }
    Bytes += RecordSharedCell;
    AppendU32(Bytes, row);
    AppendU32(Bytes, column);
    AppendU32(Bytes, sent->second);
    return Flush(false);
}

bool TSheetAnswerWriter::End()
{
    Bytes += RecordEnd;
    return Flush(true);
}

void TSheetAnswerWriter::Text(std::string_view text)
{
    AppendU32(Bytes, static_cast<std::uint32_t>(text.size()));
    Bytes += text;
}

// Bytes is cleared whether or not the send succeeds; the false result is the caller's only sign of
// a failed send.
bool TSheetAnswerWriter::Flush(bool all)
{
    if (!all && Bytes.size() < FlushBytes)
        return true;
    const bool sent = Send(Bytes);
    Bytes.clear();
    return sent;
}

std::vector<std::unique_ptr<TSheet>> ReadSheetAnswer(std::string_view answer)
{
    return TAnswerReader(answer).Pages();
}
