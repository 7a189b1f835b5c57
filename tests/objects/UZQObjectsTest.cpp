#include "objects/UZQObjects.h"

#include <gtest/gtest.h>

#include <limits>

#include "ObjectsTestSupport.h"
#include "objects/UZQLists.h"
#include "tests/diag/CatalogueEntries.h"
#include "tests/support/UZQByteStream.h"

namespace zq {
namespace {

using test::Bytes;
using test::ExpectNoError;

class ObjectTest : public testing_support::CleanLibraryTest {};

const std::string SignatureBytes{"\x02\x00\x00\x00\x01\x09", 6};

// A class of its own with a file name, to see the formatter fill it.
class TNamedObject : public TZQObject {
public:
    static const TZQClass Class;
    const TZQClass& ClassType() const override { return Class; }
    explicit TNamedObject(std::string FileName = {}) { FFileName = std::move(FileName); }
};
const TZQClass TNamedObject::Class{"TNamedObject", &TZQObject::Class,
                                   [] { return std::unique_ptr<TZQObject>(new TNamedObject); }};

// Replaces the formatter; its subclass inherits the replacement.
std::string UpperFormatter(const TZQClass& Self, std::string_view Msg, const TZQErrorRec& Err) {
    return TZQObject::FormatErrorMessage(Self, Msg, Err) + "|" + std::string(Self.Name);
}
class TFormattingObject : public TZQObject {
public:
    static const TZQClass Class;
    const TZQClass& ClassType() const override { return Class; }
};
const TZQClass TFormattingObject::Class{"TFormattingObject", &TZQObject::Class, nullptr,
                                        &UpperFormatter};
class TFormattingChild : public TFormattingObject {
public:
    static const TZQClass Class;
    const TZQClass& ClassType() const override { return Class; }
};
const TZQClass TFormattingChild::Class{"TFormattingChild", &TFormattingObject::Class};

TEST_F(ObjectTest, ClassNamesOfObjectsAndClassReferences) {
    struct Case {
        const TZQClass* Class;
        std::string_view Name;
        bool Abstract;
    };
    const Case Cases[] = {
        {&TZQObject::Class, "TZQObject", false},
        {&TZQCustomList::Class, "TZQCustomList", true},
        {&TZQList::Class, "TZQList", false},
        {&TZQSortedList::Class, "TZQSortedList", false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(C.Class->ClassName(), C.Name);
        EXPECT_TRUE(C.Class->InheritsFrom(TZQObject::Class));
        auto Obj = C.Class->Create();
        if (C.Abstract) {
            EXPECT_EQ(Obj, nullptr);
            continue;
        }
        ASSERT_NE(Obj, nullptr);
        EXPECT_EQ(&Obj->ClassType(), C.Class); // exactly that class, not an ancestor
        EXPECT_EQ(Obj->ClassName(), C.Name);
    }
    EXPECT_TRUE(TZQSortedList::Class.InheritsFrom(TZQList::Class));
    EXPECT_FALSE(TZQList::Class.InheritsFrom(TZQSortedList::Class));
}

TEST_F(ObjectTest, FreshObjectHasSignatureEmptyTextAndTagZero) {
    TZQObject Obj;
    EXPECT_EQ(Obj.Signature(), std::string("\x01\x09"));
    EXPECT_EQ(Obj.FileName(), "");
    EXPECT_EQ(Obj.GetTag(), 0);
    EXPECT_EQ(Obj.GetAsText(), "");
}

TEST_F(ObjectTest, SaveToStreamWritesTheCountedSignature) {
    TZQObject Obj;
    TZQByteStream Stream;
    Obj.SaveToStream(Stream);
    EXPECT_EQ(Stream.Bytes(), Bytes(SignatureBytes));
}

TEST_F(ObjectTest, LoadFromStreamAcceptsTheSignature) {
    TZQObject Obj;
    TZQByteStream Stream(Bytes(SignatureBytes));
    Obj.LoadFromStream(Stream);
    ExpectNoError();
    EXPECT_EQ(Stream.Position(), 6);
}

TEST_F(ObjectTest, LoadFromStreamReportsAnythingElse) {
    struct Case {
        const char* Name;
        std::string Data;
    };
    const Case Cases[] = {
        {"one byte", std::string("\x01", 1)},
        {"empty stream", ""},
        {"other bytes", std::string("\x02\x00\x00\x00\x01\x08", 6)},
        {"empty counted string", std::string("\x00\x00\x00\x00", 4)},
        {"short payload", std::string("\x02\x00\x00\x00\x01", 5)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        LastError = {};
        TZQSortedList Obj; // the group is the loading object's own class name
        TZQByteStream Stream(Bytes(C.Data));
        Obj.LoadFromStream(Stream);
        EXPECT_EQ(LastError,
                  (TZQErrorRec{"Load", "TZQSortedList", "InvalidSavedObject", 0, 0, &Obj}));
    }
}

TEST_F(ObjectTest, AssignBetweenBaseObjectsChangesNothing) {
    TNamedObject Source("a.dat");
    TNamedObject Target("b.dat");
    Target.Assign(Source);
    EXPECT_EQ(Target.FileName(), "b.dat");
    EXPECT_EQ(Target.Signature(), std::string("\x01\x09"));
}

TEST_F(ObjectTest, FormatErrorMessageFillsFileNameAndClassName) {
    struct Case {
        const char* Msg;
        std::string FileName;
        const char* Expected;
    };
    const Case Cases[] = {
        {"Can't read object from text. Class:%ClassName", "",
         "Can't read object from text. Class:TNamedObject"},
        {"\"%FileName\" and \"%FileName\"", "", "\"\" and \"\""},
        {"\"%FileName\" and \"%FileName\"", "x.bin", "\"x.bin\" and \"x.bin\""},
        // The class name goes in after the file name, into the text as it then stands.
        {"%FileName/%ClassName", "%ClassName", "TNamedObject/TNamedObject"},
        {"", "x.bin", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Msg);
        TNamedObject Obj(C.FileName);
        TZQErrorRec Err;
        Err.Obj = &Obj;
        EXPECT_EQ(Obj.ClassType().FormatErrorMessage(C.Msg, Err), C.Expected);
    }
}

TEST_F(ObjectTest, FormatErrorMessageForBaseObject) {
    TZQObject Obj;
    TZQErrorRec Err;
    Err.Obj = &Obj;
    EXPECT_EQ(
        TZQObject::Class.FormatErrorMessage("Can't read object from text. Class:%ClassName", Err),
        "Can't read object from text. Class:TZQObject");
}

TEST_F(ObjectTest, ClassLevelOperationRunsNearestImplementation) {
    TFormattingChild Obj;
    TZQErrorRec Err;
    Err.Obj = &Obj;
    // The child inherits its parent's formatter, which sees the child as Self.
    EXPECT_EQ(Obj.ClassType().FormatErrorMessage("%ClassName", Err),
              "TFormattingChild|TFormattingChild");
    TZQObject Base;
    Err.Obj = &Base;
    EXPECT_EQ(TZQList::Class.FormatErrorMessage("%ClassName", Err), "TZQObject");
}

TEST_F(ObjectTest, RegisterErrorsActsOnlyForTZQObjectItself) {
    for (const TZQClass* C :
         {&TZQCustomList::Class, &TZQList::Class, &TZQSortedList::Class, &TNamedObject::Class}) {
        TZQObject::RegisterErrors(*C);
        EXPECT_TRUE(ErrorMessages.empty()) << C->Name;
    }
    TZQObject::Class.RegisterErrors();
    EXPECT_EQ(ErrorMessages, testdata::EntriesOf("TZQObject"));
}

TEST_F(ObjectTest, ReportObjectErrorNamesClassAndObject) {
    TZQList List;
    List.ReportObjectError("Ctx", "Ident", 7, -8);
    EXPECT_EQ(LastError, (TZQErrorRec{"Ctx", "TZQList", "Ident", 7, -8, &List}));
}

// ---- counted strings ----

TEST_F(ObjectTest, SaveStringOfEmptyTextWritesLengthThenZeroBytes) {
    TZQByteStream Stream;
    EXPECT_TRUE(SaveStringToStream(Stream, ""));
    EXPECT_EQ(Stream.Bytes(), Bytes(std::string(4, '\0')));
    EXPECT_EQ(Stream.WriteCalls, (std::vector<std::int32_t>{4, 0}));
}

TEST_F(ObjectTest, SaveStringIsLittleEndian) {
    TZQByteStream Stream;
    const std::string S(0x0102, 'x');
    EXPECT_TRUE(SaveStringToStream(Stream, S));
    EXPECT_EQ(Bytes(std::string_view(reinterpret_cast<const char*>(Stream.Bytes().data()), 4)),
              Bytes(std::string("\x02\x01\x00\x00", 4)));
    EXPECT_EQ(Stream.Bytes().size(), 4u + S.size());
}

TEST_F(ObjectTest, SaveStringStopsWhenTheLengthCannotBeWritten) {
    TZQByteStream Stream;
    Stream.WriteLimit = 3;
    EXPECT_FALSE(SaveStringToStream(Stream, "ab"));
    EXPECT_TRUE(Stream.Bytes().empty());
    EXPECT_EQ(Stream.WriteCalls, (std::vector<std::int32_t>{4}));

    TZQByteStream Short;
    Short.WriteLimit = 5;
    EXPECT_FALSE(SaveStringToStream(Short, "ab"));
    EXPECT_EQ(Short.Bytes().size(), 4u);
}

TEST_F(ObjectTest, LoadStringRoundTripAndFailedLengthRead) {
    TZQByteStream Stream;
    SaveStringToStream(Stream, "hello");
    SaveStringToStream(Stream, "");
    Stream.Seek(0);
    std::string S = "old";
    EXPECT_TRUE(LoadStringFromStream(Stream, S));
    EXPECT_EQ(S, "hello");
    EXPECT_TRUE(LoadStringFromStream(Stream, S));
    EXPECT_EQ(S, "");
    S = "kept";
    EXPECT_FALSE(LoadStringFromStream(Stream, S)); // nothing left for the length
    EXPECT_EQ(S, "kept");
    ExpectNoError();
}

TEST_F(ObjectTest, LoadStringRefusesLengthsTheDataCannotHold) {
    struct Case {
        const char* Name;
        std::string Data;
    };
    const Case Cases[] = {
        {"negative", std::string("\xFF\xFF\xFF\xFF"
                                 "abc",
                                 7)},
        {"most negative", std::string("\x00\x00\x00\x80"
                                      "abc",
                                      7)},
        {"largest", std::string("\xFF\xFF\xFF\x7F"
                                "abc",
                                7)},
        {"one more than present", std::string("\x04\x00\x00\x00"
                                              "abc",
                                              7)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TZQByteStream Stream(Bytes(C.Data));
        std::string S = "old";
        EXPECT_FALSE(LoadStringFromStream(Stream, S));
        EXPECT_EQ(S, "");
        // Only the length was read: no buffer of that length was asked for.
        EXPECT_EQ(Stream.ReadCalls, (std::vector<std::int32_t>{4}));
    }
}

// A stream that cannot tell how much it holds.
class TUntoldStream : public TZQByteStream {
public:
    using TZQByteStream::TZQByteStream;
    std::int64_t Remaining() const override { return -1; }
};

TEST_F(ObjectTest, LoadStringFromUntoldStreamReadsInPieces) {
    {
        TUntoldStream Stream(Bytes(std::string("\xFF\xFF\xFF\x7F"
                                               "abc",
                                               7)));
        std::string S;
        EXPECT_FALSE(LoadStringFromStream(Stream, S));
        EXPECT_LE(S.size(), std::size_t{1} << 20);
    }
    {
        TUntoldStream Stream(Bytes(std::string("\x05\x00\x00\x00"
                                               "abc",
                                               7)));
        std::string S;
        EXPECT_FALSE(LoadStringFromStream(Stream, S));
        EXPECT_EQ(S, std::string("abc\0\0", 5)); // the length, with what was delivered
    }
    {
        TUntoldStream Stream(Bytes(std::string("\xFF\xFF\xFF\xFF", 4)));
        std::string S = "old";
        EXPECT_FALSE(LoadStringFromStream(Stream, S));
        EXPECT_EQ(S, "");
    }
    {
        const std::string Big(3 << 20, 'q');
        TZQByteStream Writer;
        SaveStringToStream(Writer, Big);
        TUntoldStream Stream(Writer.Bytes());
        std::string S;
        EXPECT_TRUE(LoadStringFromStream(Stream, S));
        EXPECT_EQ(S, Big);
        EXPECT_EQ(Stream.ReadCalls, (std::vector<std::int32_t>{4, 1 << 20, 1 << 20, 1 << 20}));
    }
}

TEST_F(ObjectTest, SaveAndLoadBufferPassTheStreamResult) {
    TZQObject Obj;
    TZQByteStream Stream;
    const std::uint8_t In[3] = {1, 2, 3};
    EXPECT_TRUE(Obj.SaveBuffer(Stream, In, 3));
    Stream.Seek(0);
    std::uint8_t Out[4] = {};
    EXPECT_TRUE(Obj.LoadBuffer(Stream, Out, 3));
    EXPECT_EQ(Out[2], 3);
    EXPECT_FALSE(Obj.LoadBuffer(Stream, Out, 1));
    ExpectNoError();
}

} // namespace
} // namespace zq
