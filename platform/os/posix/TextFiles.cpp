#include "platform/os/TextFiles.h"

#include "platform/os/Messages.h"

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>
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

// A name beside FileName that no other writer in this or another process uses.
std::string SiblingName(const std::string& FileName) {
    static std::atomic<unsigned> Counter{0};
    return FileName + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++Counter);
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
    std::string TempName;
    int Fd = -1;
    do {
        TempName = SiblingName(FileName);
        Fd = ::open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (Fd < 0 && errno == EEXIST);
    if (Fd < 0)
        throw IoError("create", TempName, errno);
    FileHandle File(Fd);
    try {
        struct stat Old {};
        if (::stat(FileName.c_str(), &Old) == 0 && S_ISREG(Old.st_mode))
            ::fchmod(File.Get(), Old.st_mode & 07777);
        WriteAll(File.Get(), Bytes, TempName);
        if (::fsync(File.Get()) != 0)
            throw IoError("fsync", TempName, errno);
        if (File.Close() != 0)
            throw IoError("close", TempName, errno);
        if (::rename(TempName.c_str(), FileName.c_str()) != 0)
            throw IoError("rename", FileName, errno);
    } catch (...) {
        ::unlink(TempName.c_str());
        throw;
    }
    // The rename itself reaches the disc with the folder; a failure here loses nothing
    // that is not already safe, so it is not an error of the save.
    FileHandle Folder(::open(FolderOf(FileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Folder.Get() >= 0)
        ::fsync(Folder.Get());
}

} // namespace platform
