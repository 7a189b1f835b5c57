#include "tests/support/ErrorRecord.h"

#include <tuple>

namespace zq {

bool operator==(const TZQErrorRec& A, const TZQErrorRec& B) {
    return std::tie(A.Context, A.Group, A.Ident, A.P1, A.P2, A.Obj) ==
           std::tie(B.Context, B.Group, B.Ident, B.P1, B.P2, B.Obj);
}

void PrintTo(const TZQErrorRec& Rec, std::ostream* Out) {
    *Out << "{Context \"" << Rec.Context << "\", Group \"" << Rec.Group << "\", Ident \""
         << Rec.Ident << "\", P1 " << Rec.P1 << ", P2 " << Rec.P2 << ", Obj "
         << static_cast<const void*>(Rec.Obj) << "}";
}

bool operator==(const TErrorMessage& A, const TErrorMessage& B) {
    return A.Key == B.Key && A.Text == B.Text;
}

void PrintTo(const TErrorMessage& Message, std::ostream* Out) {
    *Out << "{\"" << Message.Key << "\", \"" << Message.Text << "\"}";
}

} // namespace zq
