// The stored design of the main window: sizes in pixels at 96 dots per inch, outer sizes
// including the frame.
#include "app/UMainForm.h"

namespace tarabar {

using platform::akBottom;
using platform::akLeft;
using platform::akRight;
using platform::akTop;
using platform::TControlKind;

const platform::TFormDesign& Form1Design() {
    static const platform::TFormDesign Design{
        .Name = "Form1",
        .Caption = "Тарабар",
        .Left = 366,
        .Top = 206,
        .Width = 337,
        .Height = 468,
        .ClientWidth = 329,
        .ClientHeight = 441,
        .MinWidth = 337,
        .MinHeight = 439,
        .FontName = "MS Sans Serif",
        .FontHeight = 11,
        .ScreenCenter = true,
        .Events = {{"OnCreate", "FormCreate"}},
        // The button never takes the focus: these keys press it wherever the focus is.
        .Keys = {{"F5", "StaticText1"}, {"Ctrl+Return", "StaticText1"}},
        .Controls = {
            {.Name = "ValueListEditor1",
             .Kind = TControlKind::ValueListEditor,
             .Left = 0,
             .Top = 0,
             .Width = 328,
             .Height = 58,
             .Anchors = akLeft | akTop | akRight,
             .TabOrder = 0,
             .Properties = {{"AccessibleName", "Параметры"},
                            {"Flat", "True"},
                            {"TitleCaptions", "Параметр\nЗначение"},
                            {"ColWidths", "193 131"},
                            {"Strings", "Из скольки буков делать=8\n"
                                        "По сколько вариантов предлагать=20"}},
             .Events = {{"OnValidate", "ValueListEditor1Validate"}}},
            {.Name = "Memo1",
             .Kind = TControlKind::Memo,
             .Left = 0,
             .Top = 81,
             .Width = 328,
             .Height = 340,
             .Anchors = akLeft | akTop | akRight | akBottom,
             .TabOrder = 1,
             .Properties = {{"AccessibleName", "Слова"},
                            {"Flat", "True"},
                            {"ScrollBars", "ssVertical"}},
             .Events = {}},
            {.Name = "StaticText1",
             .Kind = TControlKind::StaticText,
             .Left = 0,
             .Top = 60,
             .Width = 328,
             .Height = 19,
             .Anchors = akLeft | akTop | akRight,
             .TabOrder = -1, // never takes the focus
             .Properties = {{"Caption", "Создать"},
                            {"BevelKind", "bkFlat"},
                            {"BorderStyle", "sbsNone"}},
             .Events = {{"OnClick", "StaticText1Click"},
                        {"OnMouseDown", "StaticText1MouseDown"},
                        {"OnMouseUp", "StaticText1MouseUp"}}},
            {.Name = "StatusBar1",
             .Kind = TControlKind::StatusBar,
             .Left = 0,
             .Top = 422,
             .Width = 329,
             .Height = 19,
             .Anchors = akLeft | akBottom,
             .TabOrder = -1,
             .Properties = {{"AccessibleName", "Строка состояния"},
                            {"Align", "alBottom"},
                            {"Panels", "50"}},
             .Events = {}},
        }};
    return Design;
}

} // namespace tarabar
