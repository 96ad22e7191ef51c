#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/secret_string.h"

namespace settings {

// The number a refresh text stands for: optional leading spaces, an optional
// sign, then decimal digits, or hexadecimal digits after "$", "x", "X", "0x"
// or "0X", nothing after them, within a signed 32-bit integer. Every other
// text gives 2, the dialog's minimum. The range 2 to 99 is not applied here.
std::int32_t refreshNumber(const std::string& text);
// The same number, or nothing for a text that is no number.
std::optional<std::int32_t> readRefreshNumber(const std::string& text);

// The poll period in milliseconds: the number times 1000, formed in 32 bits.
std::uint32_t pollPeriodMs(const std::string& refreshText);

// The address every request asks for: the data source address, then
// "?extpassword=" and the password. The password is percent-encoded but for
// letters, digits and "-._~", so that no byte of it changes what the server
// reads ("&", "+", "#", "%", a space). In the address's path and query only
// the bytes that may not stand in a request line are encoded (space, control
// bytes, DEL and bytes from 0x80): what its owner wrote, escapes included,
// goes out as written. A password of letters and digits goes out unchanged.
// No data source gives no address: there is nothing to ask. It carries the
// password, so it is a wiped text.
util::SecretString requestAddress(std::string_view dataSource, std::string_view password);

}  // namespace settings
