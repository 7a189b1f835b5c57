// The persistent object base: the root of the library's classes, the class records that
// stand for class references, the abstract stream every save and load goes through, and
// the counted string.
//
// Errors are never thrown. A failing operation records a report in LastError
// (diag/UZQGlobals.h) and returns normally; stream failures inside the helpers below are
// only returned as false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "diag/UZQGlobals.h"
#include "diag/UZQUtils.h"

namespace zq {

class TZQObject;
class TZQStream;

// Root of every library class: a virtual destructor and the class name. Owning lists
// destroy their items through this type, and a map's Object value is one of these.
class TObject {
public:
    virtual ~TObject() = default;
    // The name of the object's class, exactly as the catalogue and saved maps use it.
    virtual std::string_view ClassName() const { return "TObject"; }
};

// A class reference: one constant record per class derived from TZQObject, giving its
// name, its parent, its virtual constructor and its two class-level operations.
// A subclass declares
//     static const TZQClass Class;
//     const TZQClass& ClassType() const override { return Class; }
// and defines the record with its own name, &Parent::Class, its create function and
// nullptr for each class-level operation it inherits.
struct TZQClass {
    using TCreateFunc = std::unique_ptr<TZQObject> (*)();
    // Self is the class the operation was invoked for, not the one that implements it.
    using TFormatErrorMessageFunc = std::string (*)(const TZQClass& Self, std::string_view Msg,
                                                    const TZQErrorRec& Err);
    using TRegisterErrorsFunc = void (*)(const TZQClass& Self);

    std::string_view Name;
    const TZQClass* Parent = nullptr;                         // nullptr only for TZQObject
    TCreateFunc CreateImpl = nullptr;                         // nullptr for an abstract class
    TFormatErrorMessageFunc FormatErrorMessageImpl = nullptr; // nullptr: inherited
    TRegisterErrorsFunc RegisterErrorsImpl = nullptr;         // nullptr: inherited

    std::string_view ClassName() const { return Name; }

    // A new instance of exactly this class, initialised by its own constructor; nullptr
    // for an abstract class. Reports nothing.
    std::unique_ptr<TZQObject> Create() const;

    // Run this class's own implementation or its nearest ancestor's, with Self = *this.
    std::string FormatErrorMessage(std::string_view Msg, const TZQErrorRec& Err) const;
    void RegisterErrors() const;

    // Whether this class is Other or derives from it.
    bool InheritsFrom(const TZQClass& Other) const;
};

// Base of the library's data classes. Every object carries the signature 01 09, written
// first by SaveToStream and SaveToText and checked first by their loads.
//
// Slots: 0 FormatErrorMessage and 1 RegisterErrors are class-level (TZQClass); 2 Create is
// the constructor (TZQClass::Create); 3 to 9 are the virtual members below, in order.
class TZQObject : public TObject {
public:
    static const TZQClass Class;

    // Signature 01 09, empty file name.
    TZQObject();
    ~TZQObject() override;

    virtual const TZQClass& ClassType() const { return Class; }
    std::string_view ClassName() const override { return ClassType().Name; }

    // Class-level implementations of TZQObject, reached through TZQClass.
    // Msg with every "%FileName" replaced by Err.Obj's file name, then every "%ClassName"
    // by Err.Obj's class name (empty for either when Err.Obj is none). Empty stays empty.
    static std::string FormatErrorMessage(const TZQClass& Self, std::string_view Msg,
                                          const TZQErrorRec& Err);
    // Only when Self is named exactly "TZQObject": registers, under the group "TZQObject",
    // InvalidTextObject, DiscIsFull, FileNotFound, LoadFromFileEOF, InvalidSavedObject and
    // IncompleteReadFromFile, in that order. For any other class it does nothing.
    static void RegisterErrors(const TZQClass& Self);

    // 3: copy Source's state into this object. TZQObject copies nothing.
    virtual void Assign(const TZQObject& Source);
    // 4: the signature as one token (Stream.Write_String).
    virtual void SaveToText(TZQStream& Stream);
    // 5: reads one token; when it is not the signature, reports
    // ("LoadStr", class name, "InvalidTextObject", 0, 0, this).
    virtual void LoadFromText(TZQStream& Stream);
    // 6: the signature as a counted string (02 00 00 00 01 09); a failed write is ignored.
    virtual void SaveToStream(TZQStream& Stream);
    // 7: reads a counted string; when it is not the signature (a failed read included),
    // reports ("Load", class name, "InvalidSavedObject", 0, 0, this).
    virtual void LoadFromStream(TZQStream& Stream);
    // 8: 0.
    virtual std::int32_t GetTag();
    // 9: the readable text; empty for TZQObject.
    virtual std::string GetAsText();

    // What SaveToText writes into a fresh string stream: 01 01 09 for every class here.
    std::string SaveToString();

    // Helpers for subclasses' payloads; each returns the stream's success and reports
    // nothing.
    bool SaveString(TZQStream& Stream, std::string_view S);
    bool LoadString(TZQStream& Stream, std::string& S);
    bool SaveBuffer(TZQStream& Stream, const void* Buffer, std::int32_t Count);
    bool LoadBuffer(TZQStream& Stream, void* Buffer, std::int32_t Count);

    // ReportError(Context, class name of this object, Ident, P1, P2, this).
    void ReportObjectError(std::string_view Context, std::string_view Ident, std::int32_t P1 = 0,
                           std::int32_t P2 = 0);

    const std::string& FileName() const { return FFileName; }
    const std::string& Signature() const { return FSignature; }

protected:
    std::string FFileName;  // only fills "%FileName"; nothing here assigns it
    std::string FSignature; // 01 09
};

// The abstract stream of every save and load. Byte operations (Write, Read, Seek) and
// token operations (one string, integer or float per token); each subclass gives them
// their meaning.
class TZQStream : public TObject {
public:
    std::string_view ClassName() const override { return "TZQStream"; }

    // 0: true when all Count bytes were written.
    virtual bool Write(const void* Buffer, std::int32_t Count) = 0;
    // 1: true when all Count bytes were read.
    virtual bool Read(void* Buffer, std::int32_t Count) = 0;
    // 2: Position counts from 0.
    virtual void Seek(std::int64_t Position) = 0;
    // 3 to 5: one token each.
    virtual void Write_String(std::string_view S) = 0;
    virtual void Write_Integer(std::int64_t Value) = 0;
    virtual void Write_Float(Extended Value) = 0;
    // 6 to 8: the next token.
    virtual std::string Read_String() = 0;
    virtual std::int64_t Read_Integer() = 0;
    virtual Extended Read_Float() = 0;

    // An upper bound of the bytes Read can still deliver, or -1 when the stream cannot
    // tell. LoadStringFromStream uses it to refuse a length the data cannot hold instead
    // of allocating it; a stream that answers -1 is read in bounded pieces instead.
    virtual std::int64_t Remaining() const { return -1; }
};

// Writes the length of S (4 bytes, signed, little-endian) and then its bytes; the second
// Write is made also for an empty S. False when a write fails (the bytes of S are not
// written when the length fails).
bool SaveStringToStream(TZQStream& Stream, std::string_view S);

// Reads a counted string into S.
// - The length cannot be read: false, S unchanged.
// - The length is negative, or larger than Stream.Remaining() says: false, S empty,
//   nothing allocated for it.
// - Otherwise S gets the length and one Read of that many bytes; when it fails, false,
//   and S keeps the length and whatever the stream delivered. A stream whose Remaining()
//   is -1 is read in pieces of at most 1 MiB instead, S growing with each; a failed
//   piece ends the read with false.
bool LoadStringFromStream(TZQStream& Stream, std::string& S);

} // namespace zq
