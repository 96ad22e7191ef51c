/*
 * Checks, from a table of program folders, which paths are tried for the about page and in what
 * order.
 */
#include "app/about_page.h"

#include <gtest/gtest.h>

namespace {

using Candidates = std::vector<std::string>;

TEST(AboutPage, IsLookedForBesideTheProgramThenInTheDataFolderOfItsPrefix) {
    // Each folder ends in a slash; the second candidate swaps its last part for share/veltrask, so
    // /opt/v/bin/ gives /opt/v/share/veltrask/about.html.
    const struct {
        const char* folder;
        Candidates candidates;
    } cases[] = {
        {"/usr/bin/", {"/usr/bin/about.html", "/usr/share/veltrask/about.html"}},
        {"/opt/v/bin/", {"/opt/v/bin/about.html", "/opt/v/share/veltrask/about.html"}},
        {"C:/Users/u/AppData/Local/Programs/Veltrask/",
         {"C:/Users/u/AppData/Local/Programs/Veltrask/about.html",
          "C:/Users/u/AppData/Local/Programs/share/veltrask/about.html"}},
        // At the root there is no folder above to hold a data folder.
        {"/", {"/about.html"}},
        {"C:/", {"C:/about.html"}},
    };
    for (const auto& c : cases) {
        // Comparing whole vectors also fails on a swapped or extra candidate.
        EXPECT_EQ(app::aboutPageCandidates(c.folder), c.candidates) << c.folder;
    }
}

}  // namespace
