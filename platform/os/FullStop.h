// The full stop of error texts: the window's error display and tarabar-words show a raised
// text the same way.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Text with a full stop added when its last byte sorts after "." (byte value above 0x2E):
// "abc" gives "abc.", "abc." and "(0)" stay as they are, and so does "". Bytes of code
// page 1251 compare unsigned, so a Cyrillic last letter gets one too.
std::string WithFullStop(std::string_view Text);

} // namespace platform
