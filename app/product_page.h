#pragma once

namespace app {

// The product's page on the maker's web site, opened by "About".
inline constexpr const char* kProductPage = "https://www.morvane.example/veltrask/";

}  // namespace app
