#include "diag/UZQErrorCatalogue.h"

#include "diag/UZQLog.h"
#include "diag/UZQUtils.h"
#include "objects/UZQClasses.h"
#include "objects/UZQLists.h"
#include "objects/UZQObjects.h"
#include "store/UZQIniFile.h"
#include "store/UZQStringMap.h"

namespace zq {

namespace {

// Sets a global flag for a scope and puts the previous value back, also on unwinding.
class FlagScope {
public:
    FlagScope(bool& Flag, bool Value) : FFlag(Flag), FSaved(Flag) { FFlag = Value; }
    ~FlagScope() { FFlag = FSaved; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& FFlag;
    bool FSaved;
};

std::string Key(std::string_view Group, std::string_view Ident) {
    std::string K;
    K.reserve(Group.size() + 1 + Ident.size());
    K.append(Group).append("_").append(Ident);
    return K;
}

std::string ParamKey(std::string_view Group, std::string_view Ident, int ParamNo,
                     std::int32_t Code) {
    return Key(Group, Ident) + "_PC_" + IntToStr(ParamNo) + "_" + IntToStr(Code);
}

void SubstituteParam(TZQStringMap& Section, const TZQErrorRec& Rec, int ParamNo, std::int32_t Value,
                     std::string& Text) {
    std::string Replacement =
        Section.lcGetStringByKey(ParamKey(Rec.Group, Rec.Ident, ParamNo, Value));
    if (Replacement.empty())
        Replacement = IntToStr(Value);
    Text = ReplaceAll(Text, ParamNo == 1 ? "%p1" : "%p2", Replacement);
}

} // namespace

std::string FormatErrorText(TZQErrorRec& Rec) {
    if (GlobalIniFile == nullptr || GlobalLog == nullptr)
        return std::string();
    const FlagScope NoFormatting(ErrorFormattingOn, false);
    // Rec is normally LastError itself: the lookups below must not replace the report
    // whose text is being built, so their misses are dropped throughout.
    const FlagScope NoRecording(ErrorRecordingOn, false);

    TZQStringMap& Section = *GlobalIniFile->GetSection(ErrorCatalogueSection);
    std::string Text = Section.lcGetStringByKey(Key(Rec.Group, Rec.Ident));
    SubstituteParam(Section, Rec, 1, Rec.P1, Text);
    SubstituteParam(Section, Rec, 2, Rec.P2, Text);
    if (!Text.empty() && Rec.Obj != nullptr)
        Text = Rec.Obj->ClassType().FormatErrorMessage(Text, Rec);

    std::string Result;
    Result.reserve(6 + Rec.Group.size() + 9 + Rec.Context.size() + 9 + Text.size());
    Result.append("Class:").append(Rec.Group);
    Result.append(" Content:").append(Rec.Context);
    Result.append(" Message:").append(Text);
    return Result;
}

void BuildErrorCatalogue() {
    RegisterGlobalErrors();
    WriteMissingErrorMessages();
    FreeErrorMessages();
}

void RegisterGlobalErrors() {
    RegisterError("Global", "StringConversion", "(error) Convert from string %p1");
    RegisterErrorParam("Global", "StringConversion", 1, 1, "to Integer");
    RegisterErrorParam("Global", "StringConversion", 1, 2, "to Single");
    RegisterErrorParam("Global", "StringConversion", 1, 3, "to Int64");
    RegisterErrorParam("Global", "StringConversion", 1, 4, "to Extended");
    RegisterErrorParam("Global", "StringConversion", 1, 5, "to Currency");
    RegisterError("Global", "InvalidBinary", "(error) Invalid binary string %p1");
    RegisterErrorParam("Global", "InvalidBinary", 1, 1, "Not binary string");
    RegisterErrorParam("Global", "InvalidBinary", 1, 2, "Different length");
    RegisterError("Global", "ClassExists", "(error) Class already exists");
    RegisterError("TZQFile", "DiscIsFull", "(error) Disc is full");
    RegisterError("TZQFile", "EndOfFile", "(error) End of file");
    RegisterError("TZQFile", "SeekFailed", "(error) Seek to position %p1 failed");
    RegisterClassErrors();
}

void RegisterClassErrors() {
    TZQObject::Class.RegisterErrors();
    TZQList::Class.RegisterErrors();
    TZQSortedList::Class.RegisterErrors();
    TZQStringMap::Class.RegisterErrors();
    TZQIniFile::RegisterIniFileErrors();
    TZQUserTypeList::RegisterErrors();
}

void WriteMissingErrorMessages() {
    if (GlobalIniFile == nullptr)
        return;
    TZQStringMap& Section = *GlobalIniFile->GetSection(ErrorCatalogueSection);
    for (const TErrorMessage& Message : ErrorMessages) {
        if (Section.lcGetStringByKey(Message.Key).empty())
            Section.lcSetStringByKey(Message.Key, Message.Text);
    }
}

void FreeErrorMessages() {
    ErrorMessages.clear();
    ErrorMessages.shrink_to_fit();
}

} // namespace zq
