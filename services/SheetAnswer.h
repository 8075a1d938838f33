// The answer that the workbook reading process sends back through its pipe: sheets with their
// cells, each long text sent once however many cells show it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/SheetCore.h"

// Writes the answer in blocks to a sender, which answers false when the bytes could not go.
class TSheetAnswerWriter {
public:
    using TSender = std::function<bool(std::string_view bytes)>;

    explicit TSheetAnswerWriter(TSender sender);
    bool Sheet(std::string_view caption);
    bool Cell(std::uint32_t row, std::uint32_t column, std::string_view text);
    // Ends the answer and sends what is left.
    bool End();

private:
    void Text(std::string_view text);
    bool Flush(bool all);

    struct TTextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    TSender Send;
    std::string Bytes;
    // The number of each long text already sent.
    std::unordered_map<std::string, std::uint32_t, TTextHash, std::equal_to<>> Sent;
};

// The sheets of an answer with nothing to undo, ready for TSheetBook::ReplacePages.
// Throws std::runtime_error on anything malformed: a record cut short, a text that is not UTF-8,
// a cell outside the sheet or before the first sheet, a shared text that was never sent.
std::vector<std::unique_ptr<TSheet>> ReadSheetAnswer(std::string_view answer);
