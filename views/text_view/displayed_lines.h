#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "views/text_view/line_layout.h"
#include "views/text_view/text_view.h"

namespace views {

// A box's displayed lines (every wrapped piece a line, as displayedLine
// gives them) as they stood when the reader was made, read one at a time:
// a text put in the box meanwhile changes nothing here. Each line is laid
// out only as far as it is read, so a line of megabytes costs a stretch of
// layout per piece, never the whole line at once.
class DisplayedLineReader {
public:
    explicit DisplayedLineReader(TextView* box);

    // The next displayed line as 8-bit text without a line break; false once
    // every line was read, or the box is gone.
    bool next(std::string& line);

private:
    bool openNextLine();
    void convertMore();

    std::vector<TextView::ShownPart> parts_;
    RowGeometry geometry_;
    QPointer<QWidget> device_;  // what geometry_ measures on
    std::size_t part_ = 0;
    int line_ = -1;  // the line being read, in parts_[part_]
    bool open_ = false;
    std::string_view bytes_;
    QString text_;  // the line's first convertedBytes_ bytes
    std::size_t convertedBytes_ = 0;
    LineRows rows_;
    int row_ = 0;  // the next piece to read
};

}  // namespace views
