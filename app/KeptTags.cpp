/*
 * Reads a counted tag list and passes the item's name and placement tags to the item. Every other
 * entry is kept as raw bytes, and Write puts the kept entries back in the order they were read.
 */
#include "app/KeptTags.h"

#include <stdexcept>

#include "app/AppFrame.h"
#include "distributions/Str.h"
#include "services/Tags.h"

namespace {

struct TReadContext {
    TAppFrame* Item;
    std::vector<std::pair<std::int32_t, std::string>>* Entries;
    const TKeptTags::TEntryEnd* EntryEnd;
};

void ReadEntry(void* user, std::int32_t id, std::string_view buffer, int& position)
{
    auto& context = *static_cast<TReadContext*>(user);
    if (id == TagItemName || id == TagItemPlacement) {
        context.Item->ReadTag(id, buffer, position);
        return;
    }
    int end = position;
    // The entry's end comes from entryEnd when one is given, otherwise from its length word;
    // either way it must lie between position and the buffer's end.
    if (*context.EntryEnd)
        end = (*context.EntryEnd)(id, buffer, position);
    else
        SkipTagValue(buffer, end);
    if (end < position || end > static_cast<int>(buffer.size()))
        throw std::out_of_range("tag entry outside its block");
    context.Entries->emplace_back(id, std::string(buffer.substr(position, end - position)));
    position = end;
}

}  // namespace

void TKeptTags::Read(TAppFrame& item, std::string_view buffer, int& position, TEntryEnd entryEnd)
{
    // A new read replaces whatever an earlier one kept.
    Entries.clear();
    TReadContext context{&item, &Entries, &entryEnd};
    ReadTagList(ReadEntry, &context, buffer, position);
}

void TKeptTags::Write(TTags& tags) const
{
    for (const auto& [id, bytes] : Entries) {
        tags.BeginTag(id, true);
        tags.Write(bytes.data(), bytes.size());
    }
}
