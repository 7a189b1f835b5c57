/*
 * Supplies the base object and the class descriptors that stand in for run-time class information.
 * A descriptor links to its parent, and operations it does not implement are looked up along that
 * chain. Objects write a signature when saved and check it when loaded, as text or as a counted
 * string; a mismatch is reported through ReportObjectError, which adds the object's class name and
 * the object itself. The counted-string functions at the end define the binary layout and check
 * lengths before reading.
 */
#include "objects/UZQObjects.h"

#include <algorithm>
#include <array>

#include "objects/UZQStringStream.h"

namespace zq {

namespace {

std::unique_ptr<TZQObject> CreateObject() {
    return std::make_unique<TZQObject>();
}

const std::string Signature01_09{'\x01', '\x09'};

} // namespace

// constinit makes the descriptor complete before any dynamic initialisation runs, so start-up code
// in other units can already refer to it.
constinit const TZQClass TZQObject::Class{"TZQObject", nullptr, &CreateObject,
                                          &TZQObject::FormatErrorMessage,
                                          &TZQObject::RegisterErrors};

// ---- TZQClass ----

std::unique_ptr<TZQObject> TZQClass::Create() const {
    // Classes without a creator, such as abstract ones, give null, so the caller has to check the
    // result.
    return CreateImpl ? CreateImpl() : nullptr;
}

std::string TZQClass::FormatErrorMessage(std::string_view Msg, const TZQErrorRec& Err) const {
    for (const TZQClass* C = this; C; C = C->Parent)
        if (C->FormatErrorMessageImpl)
            return C->FormatErrorMessageImpl(*this, Msg, Err);
    return std::string(Msg);
}

void TZQClass::RegisterErrors() const {
    for (const TZQClass* C = this; C; C = C->Parent)
        if (C->RegisterErrorsImpl) {
            // An inherited implementation is called with the descendant as Self, which is why the
            // implementations compare Self.Name before registering. Asking TZQList reaches
            // TZQCustomList's function, which then registers nothing.
            C->RegisterErrorsImpl(*this);
            return;
        }
}

bool TZQClass::InheritsFrom(const TZQClass& Other) const {
    // Classes are compared by descriptor address, not by name, and a class counts as inheriting
    // from itself.
    for (const TZQClass* C = this; C; C = C->Parent)
        if (C == &Other)
            return true;
    return false;
}

// ---- TZQObject ----

TZQObject::TZQObject() : FSignature(Signature01_09) {}

TZQObject::~TZQObject() = default;

std::string TZQObject::FormatErrorMessage(const TZQClass& /*Self*/, std::string_view Msg,
                                          const TZQErrorRec& Err) {
    // Without an object both placeholders are replaced by empty text. %p1 and %p2 are not handled
    // here and stay in the message.
    const std::string FileName = Err.Obj ? Err.Obj->FFileName : std::string();
    const std::string ClassName = Err.Obj ? std::string(Err.Obj->ClassName()) : std::string();
    return ReplaceAll(ReplaceAll(Msg, "%FileName", FileName), "%ClassName", ClassName);
}

void TZQObject::RegisterErrors(const TZQClass& Self) {
    if (Self.Name != "TZQObject")
        return;
    static constexpr std::string_view Group = "TZQObject";
    RegisterError(Group, "InvalidTextObject", "Can't read object from text. Class:%ClassName");
    RegisterError(Group, "DiscIsFull",
                  "Can't save object. Disc is full. Needed bytes %p1, saved bytes %p2");
    RegisterError(Group, "FileNotFound", "Can't load object. File \"%FileName\" not found");
    RegisterError(Group, "LoadFromFileEOF",
                  "Can't load object. Position not exists. File size %p1, requested position "
                  "%p2. File name \"%FileName\".");
    RegisterError(Group, "InvalidSavedObject", "Invalid saved object \"%FileName\"");
    RegisterError(Group, "IncompleteReadFromFile",
                  "Can't load object. End of file \"%FileName\". Requested length %p1, "
                  "readed %p2");
}

void TZQObject::Assign(const TZQObject& /*Source*/) {}

void TZQObject::SaveToText(TZQStream& Stream) {
    Stream.Write_String(FSignature);
}

void TZQObject::LoadFromText(TZQStream& Stream) {
    // A mismatch is only reported; no status is returned, and the string has already been consumed
    // from the stream.
    if (Stream.Read_String() != FSignature)
        ReportObjectError("LoadStr", "InvalidTextObject", 0, 0);
}

void TZQObject::SaveToStream(TZQStream& Stream) {
    SaveString(Stream, FSignature);
}

void TZQObject::LoadFromStream(TZQStream& Stream) {
    std::string S;
    LoadString(Stream, S);
    // When the length is cut off or exceeds what the stream still holds, S is empty and so gives
    // the same report as a wrong signature.
    if (S != FSignature)
        ReportObjectError("Load", "InvalidSavedObject", 0, 0);
}

std::int32_t TZQObject::GetTag() {
    return 0;
}

std::string TZQObject::GetAsText() {
    return {};
}

std::string TZQObject::SaveToString() {
    TZQStringStream Stream;
    SaveToText(Stream);
    return Stream.Text();
}

bool TZQObject::SaveString(TZQStream& Stream, std::string_view S) {
    return SaveStringToStream(Stream, S);
}

bool TZQObject::LoadString(TZQStream& Stream, std::string& S) {
    return LoadStringFromStream(Stream, S);
}

bool TZQObject::SaveBuffer(TZQStream& Stream, const void* Buffer, std::int32_t Count) {
    return Stream.Write(Buffer, Count);
}

bool TZQObject::LoadBuffer(TZQStream& Stream, void* Buffer, std::int32_t Count) {
    return Stream.Read(Buffer, Count);
}

void TZQObject::ReportObjectError(std::string_view Context, std::string_view Ident, std::int32_t P1,
                                  std::int32_t P2) {
    ReportError(Context, ClassName(), Ident, P1, P2, this);
}

// ---- counted strings ----

bool SaveStringToStream(TZQStream& Stream, std::string_view S) {
    // The length goes out as four bytes, lowest first, whatever the byte order of the machine. A
    // string of 300 bytes starts with 2C 01 00 00 in hex; an empty one is just four zero bytes.
    const auto N = static_cast<std::uint32_t>(S.size());
    const std::array<unsigned char, 4> Length{
        static_cast<unsigned char>(N), static_cast<unsigned char>(N >> 8),
        static_cast<unsigned char>(N >> 16), static_cast<unsigned char>(N >> 24)};
    if (!Stream.Write(Length.data(), 4))
        return false;
    return Stream.Write(S.data(), static_cast<std::int32_t>(S.size()));
}

bool LoadStringFromStream(TZQStream& Stream, std::string& S) {
    std::array<unsigned char, 4> Length{};
    if (!Stream.Read(Length.data(), 4))
        return false;
    // Each byte is widened to unsigned before shifting, so the top byte never shifts into the sign
    // of an int. Four FF bytes become -1 and are refused below.
    const auto N = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(Length[0]) | static_cast<std::uint32_t>(Length[1]) << 8 |
        static_cast<std::uint32_t>(Length[2]) << 16 | static_cast<std::uint32_t>(Length[3]) << 24);
    // A negative value means the stream does not know its remaining size. When it does know, a
    // length of 10 with 4 bytes left is refused before anything is allocated.
    const std::int64_t Available = Stream.Remaining();
    if (N < 0 || (Available >= 0 && N > Available)) {
        S.clear();
        return false;
    }
    if (Available >= 0) {
        S.assign(static_cast<std::size_t>(N), '\0');
        return Stream.Read(S.data(), N);
    }
    // The stream cannot tell how much it holds: grow with what actually arrives, so a
    // forged length costs no more memory than the data behind it.
    constexpr std::int32_t Piece = 1 << 20;
    S.clear();
    std::int32_t Done = 0;
    // Reads at most 1048576 bytes a round: a length of 2500000 arrives as two full pieces and one
    // of 402848. A zero length still makes one round, with an empty read.
    do {
        const std::int32_t Part = std::min(Piece, N - Done);
        S.resize(static_cast<std::size_t>(Done) + static_cast<std::size_t>(Part));
        // After a failed read S keeps its enlarged size, so the result, not the string, tells
        // whether loading worked.
        if (!Stream.Read(S.data() + Done, Part))
            return false;
        Done += Part;
    } while (Done < N);
    return true;
}

} // namespace zq
