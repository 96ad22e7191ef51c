#include "views/text_view/scroll_to_end.h"

#include "views/text_view/text_view.h"

namespace views {

void scrollToEnd(TextView* box) {
    box->settleWidth();  // where the end lies depends on the width
    box->scrollToEnd();
}

}  // namespace views
