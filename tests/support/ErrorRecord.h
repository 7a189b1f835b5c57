// Error records and registered messages compared whole in the tests:
// EXPECT_EQ(LastError, (TZQErrorRec{...})) checks all six fields and prints both records
// when they differ; EXPECT_EQ(ErrorMessages, ...) checks keys, texts and order.
#pragma once

#include "diag/UZQGlobals.h"

#include <ostream>

namespace zq {

bool operator==(const TZQErrorRec& A, const TZQErrorRec& B);
void PrintTo(const TZQErrorRec& Rec, std::ostream* Out);

bool operator==(const TErrorMessage& A, const TErrorMessage& B);
void PrintTo(const TErrorMessage& Message, std::ostream* Out);

} // namespace zq
