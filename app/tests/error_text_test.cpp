/*
 * Checks when the error box's text gets a full stop added, going by the last character of the
 * message.
 */
#include "app/error_text.h"

#include <gtest/gtest.h>

namespace {

// In ASCII order ',' and '"' come before '.', so they stay as they are, while '/' comes just after
// it and gets the stop. The Greek ending must count as later too, which a comparison of signed
// chars would get wrong.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"Cannot make a visible window modal", "Cannot make a visible window modal."},
        {"Printing in progress", "Printing in progress."},
        {"Ends with a stop.", "Ends with a stop."},
        {"Ends with a bang!", "Ends with a bang!"},  // '!' sorts before '.'
        {"Ends with a comma,", "Ends with a comma,"},
        {"Ends with a slash/", "Ends with a slash/."},
        {"Ends with a digit 7", "Ends with a digit 7."},
        {"Ends with a quote \"/tmp/x\"", "Ends with a quote \"/tmp/x\""},
        {"Ends in Greek Εκτύπωση", "Ends in Greek Εκτύπωση."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(app::errorBoxText(message), shown);
}

}  // namespace
