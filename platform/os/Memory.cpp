#include "platform/os/Memory.h"

#include "platform/os/FileBytes.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

namespace platform {

namespace {

constexpr std::uint64_t Unknown = std::numeric_limits<std::uint64_t>::max();

TAvailableMemorySource& Source() {
    static TAvailableMemorySource Instance;
    return Instance;
}

std::optional<std::string> ReadText(const std::string& Path) {
    std::string Bytes;
    if (!ReadFileBytes(Path, Bytes))
        return std::nullopt;
    return Bytes;
}

// The number at the start of Text after blanks; nothing when there is none ("max").
std::optional<std::uint64_t> NumberAt(std::string_view Text) {
    const std::size_t Start = Text.find_first_not_of(" \t");
    if (Start == std::string_view::npos)
        return std::nullopt;
    std::uint64_t Value = 0;
    const auto [End, Error] =
        std::from_chars(Text.data() + Start, Text.data() + Text.size(), Value);
    if (Error != std::errc())
        return std::nullopt;
    return Value;
}

std::optional<std::uint64_t> NumberIn(const std::string& Path) {
    const std::optional<std::string> Text = ReadText(Path);
    return Text ? NumberAt(*Text) : std::nullopt;
}

// The number of the line "Key<blanks>N" (Key ending in ":" for /proc/meminfo).
std::optional<std::uint64_t> KeyedNumber(std::string_view Text, std::string_view Key) {
    std::size_t Line = 0;
    while (Line < Text.size()) {
        std::size_t End = Text.find('\n', Line);
        if (End == std::string_view::npos)
            End = Text.size();
        const std::string_view Row = Text.substr(Line, End - Line);
        if (Row.size() > Key.size() && Row.substr(0, Key.size()) == Key &&
            (Row[Key.size()] == ' ' || Row[Key.size()] == '\t'))
            return NumberAt(Row.substr(Key.size()));
        Line = End + 1;
    }
    return std::nullopt;
}

struct TGroupFiles {
    const char* Mount; // below Root
    const char* Limit;
    const char* Usage;
    const char* DroppableKey; // the file cache the group can drop, in memory.stat
};

constexpr TGroupFiles Version2{"/sys/fs/cgroup", "memory.max", "memory.current", "inactive_file"};
constexpr TGroupFiles Version1{"/sys/fs/cgroup/memory", "memory.limit_in_bytes",
                               "memory.usage_in_bytes", "total_inactive_file"};

// What the group at Path and its ancestors still leave to the process.
std::uint64_t GroupRoom(const std::string& Root, const TGroupFiles& Files, std::string Path) {
    std::uint64_t Room = Unknown;
    for (;;) {
        const std::string Folder = Root + Files.Mount + (Path == "/" ? "" : Path) + "/";
        const std::optional<std::uint64_t> Limit = NumberIn(Folder + Files.Limit);
        const std::optional<std::uint64_t> Usage = NumberIn(Folder + Files.Usage);
        if (Limit && Usage) {
            const std::optional<std::string> Stat = ReadText(Folder + "memory.stat");
            const std::uint64_t Droppable =
                Stat ? KeyedNumber(*Stat, Files.DroppableKey).value_or(0) : 0;
            const std::uint64_t Used = *Usage > Droppable ? *Usage - Droppable : 0;
            Room = std::min(Room, *Limit > Used ? *Limit - Used : 0);
        }
        if (Path.empty() || Path == "/")
            return Room;
        const std::size_t Slash = Path.rfind('/');
        Path = Slash == 0 || Slash == std::string::npos ? "/" : Path.substr(0, Slash);
    }
}

// "hierarchy:controllers:path" lines: version 2 has the empty controller list, version 1
// names "memory" among its controllers.
std::uint64_t ControlGroupRoom(const std::string& Root) {
    const std::optional<std::string> Groups = ReadText(Root + "/proc/self/cgroup");
    if (!Groups)
        return Unknown;
    std::uint64_t Room = Unknown;
    std::string_view Text = *Groups;
    while (!Text.empty()) {
        std::size_t End = Text.find('\n');
        if (End == std::string_view::npos)
            End = Text.size();
        const std::string_view Line = Text.substr(0, End);
        Text.remove_prefix(std::min(End + 1, Text.size()));
        const std::size_t First = Line.find(':');
        const std::size_t Second =
            First == std::string_view::npos ? First : Line.find(':', First + 1);
        if (Second == std::string_view::npos)
            continue;
        const std::string_view Controllers = Line.substr(First + 1, Second - First - 1);
        const std::string Path(Line.substr(Second + 1));
        if (Controllers.empty()) {
            Room = std::min(Room, GroupRoom(Root, Version2, Path));
        } else {
            const std::string Listed = "," + std::string(Controllers) + ",";
            if (Listed.find(",memory,") != std::string::npos)
                Room = std::min(Room, GroupRoom(Root, Version1, Path));
        }
    }
    return Room;
}

} // namespace

std::uint64_t AvailableMemoryUnder(const std::string& Root) {
    std::uint64_t Available = Unknown;
    if (const std::optional<std::string> Info = ReadText(Root + "/proc/meminfo"))
        if (const std::optional<std::uint64_t> Kilobytes = KeyedNumber(*Info, "MemAvailable:"))
            Available = *Kilobytes * 1024;
    return std::min(Available, ControlGroupRoom(Root));
}

std::uint64_t AvailableMemory() {
    if (Source())
        return Source()();
    return SystemAvailableMemory();
}

TAvailableMemorySource SetAvailableMemorySource(TAvailableMemorySource NewSource) {
    TAvailableMemorySource Previous = std::move(Source());
    Source() = std::move(NewSource);
    return Previous;
}

} // namespace platform
