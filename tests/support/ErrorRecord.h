// Error records compared whole in the tests: EXPECT_EQ(LastError, (TZQErrorRec{...}))
// checks all six fields and prints both records when they differ.
#pragma once

#include "diag/UZQGlobals.h"

#include <ostream>

namespace zq {

bool operator==(const TZQErrorRec& A, const TZQErrorRec& B);
void PrintTo(const TZQErrorRec& Rec, std::ostream* Out);

} // namespace zq
