#pragma once

#include <string>
#include <vector>

namespace app {

// The page "About" opens, generated with the build's version
// (packaging/about.html.in).
inline constexpr const char* kAboutPageName = "about.html";

// Where the page may be, first choice first, for the folder of the running
// executable (with its trailing "/"): beside it, as in the build tree, the
// portable folder and the Windows install; then in the data folder of the
// prefix it is installed under, <prefix>/share/veltrask/ for <prefix>/bin/.
std::vector<std::string> aboutPageCandidates(const std::string& applicationDirectory);

}  // namespace app
