#include "generator/UWordParameters.h"

#include "generator/UIntegerText.h"
#include "platform/os/CodePage1251.h"

namespace tarabar {

TParameterResult ReadWordParameter(TWordParameter Parameter, std::string_view Text,
                                   int32_t& Value) {
    int32_t Number = 0;
    if (!TryStrToInt(Text, Number))
        return TParameterResult::NotANumber;
    if (Parameter == TWordParameter::Length && Number < LeastWordLength)
        return TParameterResult::LengthTooSmall;
    if (Parameter == TWordParameter::Count && Number < LeastWordCount)
        return TParameterResult::CountNegative;
    Value = Number;
    return TParameterResult::Accepted;
}

std::string ParameterResultText(TParameterResult Result) {
    switch (Result) {
    case TParameterResult::Accepted:
        return {};
    case TParameterResult::NotANumber:
        return platform::Utf8ToCp1251(
            "Ты че творишь?! Это же не цифра! По крайней мере я ее не понял.");
    case TParameterResult::LengthTooSmall:
        return platform::Utf8ToCp1251("Не хами, вводи больше двух");
    case TParameterResult::CountNegative:
        return platform::Utf8ToCp1251("Головой думать нужно иногда.\r\n"
                                      "Количество вариантов не может быть отрицательным числом");
    }
    return {};
}

} // namespace tarabar
