// The typed settings file: named sections of typed keys, kept in memory as one
// TZQStringMap per section and on disc as a text file of typed key lines.
//
// File format (code page 1251 bytes; the writer ends lines with CR LF, the reader also
// takes a lone LF). A file saved in UTF-8 by an editor is read in code page 1251, each
// character that 1251 lacks as "?": one that starts with the byte-order mark EF BB BF (which
// is not part of its first line), and one without it that is well-formed UTF-8 throughout
// and holds non-ASCII characters, which 1251 text practically never is. A mark followed by
// text that is not well-formed UTF-8 is dropped and the text read as the 1251 it is. The writer
// writes 1251 only; when that text happens to be well-formed UTF-8 (its non-ASCII bytes all in
// valid sequences), header line 4 is written in 1251 Cyrillic, so it reads back as written.
// Each line is trimmed of leading and trailing bytes of code 32 or less:
//   empty, or first byte ";"       ignored
//   [Name]                         the following keys belong to section Name; "[]" is the
//                                  section with the empty name (keys before any header)
//   Key=TypeIdent@Value            a typed key; the first "=" ends Key, the first "@" after
//                                  it ends TypeIdent; Value may hold "=" and "@"
//   Key=Value                      no "@": a String
// A trailing comment starts at the first " '" of the line (else at the first tab followed
// by "'"); the marker and what follows go, what stands before it is kept and trimmed.
// TypeIdents ignore ASCII letter case. Values are read as: String unchanged; Integer,
// Int64 (code 4 when bad); Extended, Single, Double (code 5); Currency (code 6); Boolean
// true exactly for "True". Nothing and Object lines are skipped silently. A key given
// twice keeps its later value; a header given twice merges both parts.
//
// Nothing is escaped: a String value cannot hold a line break, cannot end in bytes of
// code 32 or less, cannot hold a blank or tab followed by "'"; section and key names
// must be identifiers for the reader. The writer does not check these limits.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "store/UZQStringMap.h"

namespace zq {

class TZQIniFile {
public:
    // FileName empty: the running executable's path with its extension replaced by
    // ".ZQIni". First removes the new copies that saves of this file left beside it when
    // their process was killed midway (FileName + ".tmp<process id>_<n>", of processes
    // that no longer run). Then loads the file when it can be opened for reading, whatever
    // its mode (a read-only file, a read-only mount: its save at the end is refused);
    // otherwise starts empty and reports nothing. An input/output error while reading
    // propagates as platform::IoError.
    explicit TZQIniFile(std::string_view FileName = {});

    // Writes the file anew (Save) and frees every section. An input/output error
    // propagates as platform::IoError out of the delete, except while another exception
    // is already unwinding the stack: that one then goes on, any error of the save is
    // dropped and the file stays as it was.
    ~TZQIniFile() noexcept(false);

    TZQIniFile(const TZQIniFile&) = delete;
    TZQIniFile& operator=(const TZQIniFile&) = delete;

    static constexpr std::string_view ClassName() { return "TZQIniFile"; }

    // The section of that name (case-sensitive, any name accepted), created empty the
    // first time it is asked for. Never fails, never returns nullptr; the map belongs to
    // the settings file and lives as long as it. Thread-safe, also against a Load or Save
    // on another thread; the maps themselves are not guarded.
    TZQStringMap* GetSection(std::string_view Name);

    // Reads the file into the sections, adding to what they hold: as one add of each key
    // line after another (a key given twice keeps its later value), in O(n log n) time for
    // n key lines in any order. The first bad line ends
    // the load with ReportError("lcLoad", "TZQIniFile", "InvalidParam", Code, LineNo):
    //   1 no "=" (also "[abc" or "abc")    2 TypeIdent not recognised
    //   3 key name not an identifier        4 bad Integer or Int64
    //   5 bad Extended, Single or Double    6 bad Currency
    //   7 section name not an identifier (the empty name "[]" is accepted)
    // LineNo counts every line from 1. What the earlier lines stored stays; the lines from
    // the bad one to the end are kept unread and written back by Save, each line's bytes
    // unchanged and ended with CR LF. A failed conversion has reported "StringConversion"
    // first; this report replaces it. The section of a key line exists from that line on,
    // even when the line is skipped or bad.
    // An input/output error propagates as platform::IoError.
    void Load();

    // The report with which the load stopped at a bad line (P1 the code, P2 the line
    // number), kept whatever LastError holds later; an empty Ident when none stopped.
    const TZQErrorRec& LoadError() const { return FLoadError; }

    // Writes the whole file: the 18 header lines, then per section in key order an empty
    // line, "[Name]" and one "Key=TypeIdent@Value" line per key in key order (String keys
    // too). A value with no text form (an Object entry not holding a TZQObject) is left out
    // with ReportError("lcSave", "TZQStringMap", "ValueCanNotRepresentAsString", position in
    // its section, 0, that section). Lines a failed load left unread follow, after a comment
    // line and the header of the section they stood in: each line's bytes, ended with CR LF
    // as every written line is (a lone LF, or no line break at the end, gives one). The new
    // file replaces the old one only once it is wholly on disc; an input/output error
    // propagates as platform::IoError, names FileName() and leaves the old file whole.
    // A settings file that is a symbolic link stays one: the file it leads to is replaced.
    void Save();

    // Registers the catalogue entries of group "TZQIniFile": "InvalidParam" with its seven
    // code texts and "ValueCanNotRepresentAsString".
    static void RegisterIniFileErrors();

    const std::string& FileName() const { return FFileName; }
    const std::string& Version() const { return FVersion; } // "1.01"

private:
    std::string FVersion;
    std::string FFileName;
    TZQStringMap FSections;
    std::recursive_mutex FLock;
    // What a failed load left unread: the lines from the bad one to the end of the file,
    // each ended with CR LF, and the section that was current there.
    std::string FUnreadLines;
    std::string FUnreadSection;
    TZQErrorRec FLoadError;
};

// The library's settings file, created by library start-up and destroyed (and so
// written) by library shutdown; nullptr outside that span. A plain pointer, since its
// destruction may throw: shut down with delete std::exchange(GlobalIniFile, nullptr).
extern TZQIniFile* GlobalIniFile;

} // namespace zq
