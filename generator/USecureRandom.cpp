#include "generator/USecureRandom.h"

#include "platform/os/SecureRandom.h"

#include <cstring>

namespace tarabar {

void TSecureRandom::Refill() {
    platform::FillSecureRandom(FBuffer.data(), FBuffer.size());
    FUsed = 0;
}

uint32_t TSecureRandom::Next32() {
    if (FBuffer.size() - FUsed < sizeof(uint32_t))
        Refill();
    uint32_t Value = 0;
    std::memcpy(&Value, FBuffer.data() + FUsed, sizeof Value);
    FUsed += sizeof Value;
    return Value;
}

} // namespace tarabar
