#include "platform/os/Messages.h"

namespace platform {

std::string Fill(std::string_view Pattern, std::initializer_list<std::string_view> Args) {
    std::string Text;
    const std::string_view* Next = Args.begin();
    for (std::size_t At = 0; At < Pattern.size(); ++At) {
        if (Pattern[At] == '%' && At + 1 < Pattern.size()) {
            if (Pattern[At + 1] == '%') {
                Text += '%';
                ++At;
                continue;
            }
            if (Pattern[At + 1] == 's' && Next != Args.end()) {
                Text += *Next++;
                ++At;
                continue;
            }
        }
        Text += Pattern[At];
    }
    return Text;
}

} // namespace platform
