#pragma once

#include <cstdint>
#include <string>

namespace settings {

// The number a refresh text stands for: optional leading spaces, an optional
// sign, then decimal digits, or hexadecimal digits after "$", "x", "X", "0x"
// or "0X", nothing after them, within a signed 32-bit integer. Every other
// text gives 2, the dialog's minimum. The range 2 to 99 is not applied here.
std::int32_t refreshNumber(const std::string& text);

// The poll period in milliseconds: the number times 1000, formed in 32 bits.
std::uint32_t pollPeriodMs(const std::string& refreshText);

// The address every request asks for: the data source address, then
// "?extpassword=" and the password, joined as they are.
std::string requestAddress(const std::string& dataSource, const std::string& password);

}  // namespace settings
