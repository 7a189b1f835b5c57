// A form that remembers its position and size between runs, in the settings file's
// section "Form_" + its component name:
//   Design  Boolean  true once the section holds a geometry (every save writes true)
//   Top, Left, Width, Height  Integer  the outer frame, as the form base reports it
// The window state (maximised, minimised) is not kept. Two forms of one component name
// share a section. Values reach the disc only when library shutdown writes the file.
#pragma once

#include "platform/gui/Forms.h"

#include <string>

namespace zq {
class TZQStringMap;
}

namespace tarabar {

class TRestorableForm : public platform::TForm {
public:
    explicit TRestorableForm(const platform::TFormDesign& Design);

    // The creation handler first; then, unless the section's "Design" reads true, the
    // present (designed) geometry is saved; then the section's geometry is applied. A
    // missing "Design" leaves its "KeyNotFound" report in LastError; a missing or
    // mistyped geometry key reads as 0 (for a size: the minimum size).
    void AfterConstruction() override;
    // The OnDestroy handler first, then SaveGeometry. A form whose creation ended the
    // program never restored; it saves its designed geometry here.
    void BeforeDestruction() override;

    // "Design" := true, then "Top", "Left", "Width", "Height" := the present values,
    // overwriting keys of any kind.
    void SaveGeometry();
    // Top, Left, Width, Height := the section's integers, each applied at once, so the
    // minimum size limits width and height.
    void RestoreGeometry();

    // "Form_" + the component name.
    std::string SectionName() const;

private:
    // The section, looked up afresh; nullptr while the library holds no settings file,
    // and then saving and restoring do nothing.
    zq::TZQStringMap* Section() const;
};

} // namespace tarabar
