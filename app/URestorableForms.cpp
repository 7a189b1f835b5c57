#include "app/URestorableForms.h"

#include "store/UZQIniFile.h"
#include "store/UZQStringMap.h"

namespace tarabar {

TRestorableForm::TRestorableForm(const platform::TFormDesign& Design) : TForm(Design) {}

std::string TRestorableForm::SectionName() const {
    return "Form_" + Name();
}

zq::TZQStringMap* TRestorableForm::Section() const {
    return zq::GlobalIniFile != nullptr ? zq::GlobalIniFile->GetSection(SectionName()) : nullptr;
}

void TRestorableForm::AfterConstruction() {
    TForm::AfterConstruction();
    zq::TZQStringMap* Map = Section();
    if (Map == nullptr)
        return;
    if (!Map->lcGetBooleanByKey("Design"))
        SaveGeometry();
    RestoreGeometry();
}

void TRestorableForm::BeforeDestruction() {
    TForm::BeforeDestruction();
    SaveGeometry();
}

void TRestorableForm::SaveGeometry() {
    zq::TZQStringMap* Map = Section();
    if (Map == nullptr)
        return;
    Map->lcSetBooleanByKey("Design", true);
    Map->lcSetIntegerByKey("Top", Top());
    Map->lcSetIntegerByKey("Left", Left());
    Map->lcSetIntegerByKey("Width", Width());
    Map->lcSetIntegerByKey("Height", Height());
}

void TRestorableForm::RestoreGeometry() {
    zq::TZQStringMap* Map = Section();
    if (Map == nullptr)
        return;
    SetTop(Map->lcGetIntegerByKey("Top"));
    SetLeft(Map->lcGetIntegerByKey("Left"));
    SetWidth(Map->lcGetIntegerByKey("Width"));
    SetHeight(Map->lcGetIntegerByKey("Height"));
}

} // namespace tarabar
