#include "diag/UZQGlobals.h"

namespace zq {

TZQErrorRec LastError;
std::vector<TErrorMessage> ErrorMessages;
bool ErrorRecordingOn = true;
bool ErrorFormattingOn = true;

namespace {
TFormatErrorTextFunc FormatHook = nullptr;
std::string FormattedText;
} // namespace

void ReportError(std::string_view Context, std::string_view Group, std::string_view Ident,
                 std::int32_t P1, std::int32_t P2, TZQObject* Obj) {
    if (!ErrorRecordingOn)
        return;
    LastError =
        TZQErrorRec{std::string(Context), std::string(Group), std::string(Ident), P1, P2, Obj};
    if (ErrorFormattingOn) {
        // The formatter may report while it looks things up; its own guards keep that
        // from recursing, so the text is assigned only after it returns.
        std::string Text = FormatHook != nullptr ? FormatHook(LastError) : std::string();
        FormattedText = std::move(Text);
    }
}

bool GetLastErrorRec(TZQErrorRec& Rec, bool ClearIdent) {
    Rec = LastError;
    const bool Had = !Rec.Ident.empty();
    if (ClearIdent)
        LastError.Ident.clear();
    return Had;
}

void RegisterError(std::string_view Group, std::string_view Ident, std::string_view DefaultText) {
    std::string Key;
    Key.reserve(Group.size() + 1 + Ident.size());
    Key.append(Group).append("_").append(Ident);
    ErrorMessages.push_back(TErrorMessage{std::move(Key), std::string(DefaultText)});
}

void RegisterErrorParam(std::string_view Group, std::string_view Ident, std::int32_t ParamNo,
                        std::int32_t Code, std::string_view Text) {
    std::string Full(Ident);
    Full.append("_PC_").append(std::to_string(ParamNo)).append("_").append(std::to_string(Code));
    RegisterError(Group, Full, Text);
}

void SetFormatErrorTextHook(TFormatErrorTextFunc Hook) {
    FormatHook = Hook;
}

const std::string& LastFormattedErrorText() {
    return FormattedText;
}

} // namespace zq
