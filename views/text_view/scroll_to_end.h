#pragma once

namespace views {

class TextView;

// Brings the end of the box's text into view, from any position, without
// changing the selection or the text; a hidden box takes its width first.
void scrollToEnd(TextView* box);

}  // namespace views
