#include "util/scroll_to_end.h"

#include "util/text_view.h"

namespace util {

void scrollToEnd(TextView* box) {
    box->settleWidth();  // where the end lies depends on the width
    box->scrollToEnd();
}

}  // namespace util
