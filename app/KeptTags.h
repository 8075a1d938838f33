// Tag entries that a frame keeps as read and writes back unchanged, so that a project item whose
// window does not interpret its content yet loses nothing on the way through a project file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TAppFrame;
class TTags;

class TKeptTags {
public:
    // Where the entry of id whose bytes start at position (after its id) ends; throws when the
    // entry is malformed.
    using TEntryEnd = std::function<int(std::int32_t id, std::string_view buffer, int position)>;

    // Reads a counted tag list at position: the common item tags go to item, every other entry
    // is kept; entryEnd measures entries that have no length word (null: all have one).
    void Read(TAppFrame& item, std::string_view buffer, int& position, TEntryEnd entryEnd = {});
    // Appends the kept entries, each counted, as they were read.
    void Write(TTags& tags) const;

private:
    std::vector<std::pair<std::int32_t, std::string>> Entries;
};
