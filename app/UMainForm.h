// The main window: two parameters in a name/value grid, a static text that serves as the
// create button, and a text area that receives the words of each press.
#pragma once

#include "app/URestorableForms.h"
#include "generator/UWordGenerator.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ValueListEditor.h"

#include <string>

namespace tarabar {

// The stored design of Form1.
const platform::TFormDesign& Form1Design();

// The version text of the executable file FileName from its version block:
// "Версия <major>.<minor> Build <build>" in code page 1251 (the third part of the four-part
// version is not shown). "" when the file carries no readable block.
std::string VersionStringOf(const std::string& FileName);
// VersionStringOf the running executable.
std::string VersionString();

class TForm1 : public TRestorableForm {
public:
    // TableFile: the syllable table FormCreate loads, as the program's file layout chose it
    // (platform/os/ProgramFiles.h).
    explicit TForm1(std::string TableFile);

    platform::TValueListEditor* ValueListEditor1;
    platform::TMemo* Memo1;
    platform::TStaticText* StaticText1;
    platform::TStatusBar* StatusBar1;

    // The caption gets the version; the random source is seeded; the generator state
    // starts anew (8 letters, 20 words) and loads the table. A table that is missing or
    // malformed is named on standard error, shown in the box "Ашипка" and halts the program.
    void FormCreate(platform::TComponent* Sender);
    // A press: relabels the button, clears the text area and fills it with new words,
    // under the busy pointer. A press whose words would not fit (the memory the system has
    // left, what the text area holds) raises the message that says so and changes nothing:
    // not the text area, not the caption, not the random source.
    void StaticText1Click(platform::TComponent* Sender);
    // The button looks pressed from mouse down (any button) to mouse up.
    void StaticText1MouseDown(platform::TComponent* Sender, platform::TMouseButton Button,
                              platform::TShiftState Shift, int X, int Y);
    void StaticText1MouseUp(platform::TComponent* Sender, platform::TMouseButton Button,
                            platform::TShiftState Shift, int X, int Y);
    // Takes a typed parameter or raises the error that refuses it.
    void ValueListEditor1Validate(platform::TComponent* Sender, int ACol, int ARow,
                                  const std::string& KeyName, const std::string& KeyValue);

    // The generator state: the table, the letter set and the two parameters in force.
    const TWordGenerator& Generator() const { return FGenerator; }

protected:
    platform::TMethod FindMethod(const std::string& Name) override;

private:
    std::string FTableFile;
    TWordGenerator FGenerator;
};

} // namespace tarabar
