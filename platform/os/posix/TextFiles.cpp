#include "platform/os/TextFiles.h"

#include "platform/os/CopyNames.h"
#include "platform/os/Messages.h"

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The system's text for ErrorNumber in the language of the messages, UTF-8 whatever the
// locale's character set (strerror would give it in that set, or "?" in the C one).
std::string SystemText(int ErrorNumber) {
    static const locale_t Utf8 = [] {
        const locale_t Ctype = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        const char* Messages = std::setlocale(LC_MESSAGES, nullptr);
        const locale_t Both =
            Ctype ? ::newlocale(LC_MESSAGES_MASK, Messages ? Messages : "C", Ctype) : locale_t{};
        if (!Both && Ctype)
            ::freelocale(Ctype);
        return Both;
    }();
    return Utf8 ? ::strerror_l(ErrorNumber, Utf8) : std::strerror(ErrorNumber);
}

// The operation and the system's text in the language of the messages.
std::string Describe(std::string_view Operation, const std::string& FileName, int ErrorNumber) {
    std::string Text = Tr(std::string(Operation).c_str());
    Text.append(" \"").append(FileName).append("\": ");
    return Text.append(SystemText(ErrorNumber));
}

// Closes on every path; the result of an explicit Close is checked by the caller.
class FileHandle {
public:
    explicit FileHandle(int Fd) : FFd(Fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (FFd >= 0)
            ::close(FFd);
    }
    int Get() const { return FFd; }
    int Close() {
        const int Result = ::close(FFd);
        FFd = -1;
        return Result;
    }

private:
    int FFd;
};

std::string FolderOf(const std::string& FileName) {
    const auto Slash = FileName.find_last_of('/');
    if (Slash == std::string::npos)
        return ".";
    return Slash == 0 ? "/" : FileName.substr(0, Slash);
}

// The file that a save of FileName replaces: FileName, or when it is a symbolic link, the
// file it leads to (through any chain of links; a relative target counts from the link's
// folder), so that the link stays a link. A chain longer than the system follows is left
// to the system's own error.
std::string ReplacedFile(const std::string& FileName) {
    std::string Name = FileName;
    for (int Hops = 0; Hops < 40; ++Hops) {
        struct stat Info {};
        if (::lstat(Name.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode))
            return Name;
        std::string Target(static_cast<std::size_t>(Info.st_size > 0 ? Info.st_size : 255) + 1,
                           '\0');
        const ssize_t Length = ::readlink(Name.c_str(), Target.data(), Target.size());
        if (Length <= 0 || static_cast<std::size_t>(Length) >= Target.size())
            return Name;
        Target.resize(static_cast<std::size_t>(Length));
        Name = Target.front() == '/' || Name.find('/') == std::string::npos
                   ? Target
                   : Name.substr(0, Name.find_last_of('/') + 1) + Target;
    }
    return Name;
}

// The last path element.
std::string BaseName(const std::string& FileName) {
    const auto Slash = FileName.find_last_of('/');
    return Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
}

// A name beside FileName that no other writer in this or another process uses.
std::string SiblingName(const std::string& FileName) {
    static std::atomic<unsigned> Counter{0};
    return CopyName(FileName, static_cast<unsigned long>(::getpid()), ++Counter);
}

// Whether the process of that id may still run: only a certain "no such process" says no
// (a process of another user answers EPERM). An id beyond the system's range runs nowhere.
bool ProcessMayRun(unsigned long Pid) {
    if (Pid == 0 || Pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max()))
        return false;
    return ::kill(static_cast<pid_t>(Pid), 0) == 0 || errno != ESRCH;
}

void WriteAll(int Fd, std::string_view Bytes, const std::string& FileName) {
    while (!Bytes.empty()) {
        const ssize_t Written = ::write(Fd, Bytes.data(), Bytes.size());
        if (Written < 0) {
            if (errno == EINTR)
                continue;
            throw IoError("write", FileName, errno);
        }
        Bytes.remove_prefix(static_cast<std::size_t>(Written));
    }
}

} // namespace

IoError::IoError(std::string_view Operation, const std::string& FileName, int ErrorNumber)
    : std::runtime_error(Describe(Operation, FileName, ErrorNumber)), FFileName(FileName),
      FErrorNumber(ErrorNumber) {}

std::string ReadWholeFile(const std::string& FileName) {
    FileHandle File(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (File.Get() < 0)
        throw IoError("open", FileName, errno);
    // Read straight into the result, sized by the file and grown if it grows meanwhile.
    struct stat Info {};
    std::size_t Expected = 0;
    if (::fstat(File.Get(), &Info) == 0 && Info.st_size > 0)
        Expected = static_cast<std::size_t>(Info.st_size);
    std::string Bytes(Expected + 1, '\0');
    std::size_t Done = 0;
    for (;;) {
        if (Done == Bytes.size())
            Bytes.resize(Bytes.size() * 2 + 4096);
        const ssize_t Got = ::read(File.Get(), Bytes.data() + Done, Bytes.size() - Done);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            throw IoError("read", FileName, errno);
        }
        if (Got == 0)
            break;
        Done += static_cast<std::size_t>(Got);
    }
    Bytes.resize(Done);
    return Bytes;
}

void ReplaceWholeFile(const std::string& FileName, std::string_view Bytes) {
    // Renaming needs only the folder's permission; a file we may not write stays as it is.
    {
        FileHandle Existing(::open(FileName.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
        if (Existing.Get() < 0 && errno != ENOENT && errno != EISDIR)
            throw IoError("open", FileName, errno);
    }
    // Every error names the file as the user knows it, never the new copy.
    const std::string Target = ReplacedFile(FileName);
    std::string TempName;
    int Fd = -1;
    do {
        TempName = SiblingName(Target);
        Fd = ::open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (Fd < 0 && errno == EEXIST);
    if (Fd < 0)
        throw IoError("create", FileName, errno);
    FileHandle File(Fd);
    try {
        struct stat Old {};
        if (::stat(Target.c_str(), &Old) == 0 && S_ISREG(Old.st_mode))
            ::fchmod(File.Get(), Old.st_mode & 07777);
        WriteAll(File.Get(), Bytes, FileName);
        if (::fsync(File.Get()) != 0)
            throw IoError("fsync", FileName, errno);
        if (File.Close() != 0)
            throw IoError("close", FileName, errno);
        if (::rename(TempName.c_str(), Target.c_str()) != 0)
            throw IoError("rename", FileName, errno);
    } catch (...) {
        ::unlink(TempName.c_str());
        throw;
    }
    // The rename itself reaches the disc with the folder; a failure here loses nothing
    // that is not already safe, so it is not an error of the save.
    FileHandle Folder(::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Folder.Get() >= 0)
        ::fsync(Folder.Get());
}

void RemoveLeftoverCopies(const std::string& FileName) {
    const std::string Target = ReplacedFile(FileName);
    const std::string Folder = FolderOf(Target);
    DIR* Entries = ::opendir(Folder.c_str());
    if (!Entries)
        return;
    const std::string Base = BaseName(Target);
    while (const dirent* Entry = ::readdir(Entries)) {
        unsigned long Pid = 0;
        if (!IsCopyName(Entry->d_name, Base, Pid) || ProcessMayRun(Pid))
            continue;
        // A regular file only, never what a link leads to.
        const std::string Path = Folder + "/" + Entry->d_name;
        struct stat Info {};
        if (::lstat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode))
            ::unlink(Path.c_str());
    }
    ::closedir(Entries);
}

} // namespace platform
