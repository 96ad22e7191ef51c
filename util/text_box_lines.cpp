#include "util/text_box_lines.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace util {
namespace {

constexpr std::size_t kDigestSize = crypto_generichash_BYTES;
using Digest = std::array<unsigned char, kDigestSize>;

// The final value of a copy: the state itself can go on taking bytes.
Digest finalOf(crypto_generichash_state state) {
    Digest out{};
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

// What a box was last given by setBoxText: its length, and a running
// collision-resistant hash of it (a crafted text must not pass for a grown
// copy of the last one and leave stale text in the box).
class TextMemory : public QObject {
public:
    explicit TextMemory(QObject* parent) : QObject(parent) { reset(); }
    std::size_t length = 0;
    crypto_generichash_state state{};  // of the whole text so far
    Digest digest{};                  // final value of that state

    void reset() {
        length = 0;
        crypto_generichash_init(&state, nullptr, 0, kDigestSize);
        digest = finalOf(state);
    }
    void append(std::string_view bytes) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
        length += bytes.size();
        digest = finalOf(state);
    }
};

TextMemory* memoryOf(QPlainTextEdit* box) {
    for (QObject* child : box->children()) {
        if (auto* memory = dynamic_cast<TextMemory*>(child)) return memory;
    }
    return new TextMemory(box);
}

Digest digestOf(std::string_view bytes) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, kDigestSize);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size());
    return finalOf(state);
}

// The word-boundary search of the text layout scans ahead to the next
// chance to break: on a run of many kilobytes without one, every displayed
// line scans the rest of the run, and the cost grows with the square of its
// length. A box holding such a run wraps anywhere instead.
bool holdsLongUnbrokenRun(std::string_view text) {
    constexpr std::size_t kLongestRun = 4096;
    std::size_t run = 0;
    for (char c : text) {
        run = (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '-') ? 0 : run + 1;
        if (run > kLongestRun) return true;
    }
    return false;
}

// A hidden window has not yet sized its children nor told the box its width:
// do both now, so hidden text wraps exactly as it will when shown.
void settleWidth(QPlainTextEdit* box) {
    if (QLayout* layout = box->window()->layout()) layout->activate();
    for (QWidget* w : {static_cast<QWidget*>(box), box->viewport()}) {
        if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
            QResizeEvent resize(w->size(), QSize());
            QCoreApplication::sendEvent(w, &resize);
            w->setAttribute(Qt::WA_PendingResizeEvent, false);
        }
    }
}

// The box lays blocks out lazily, and a block not yet laid out reports no
// lines: lay it out first. An empty block is one empty line.
int linesOf(QPlainTextEdit* box, const QTextBlock& block) {
    if (auto* layout = qobject_cast<QPlainTextDocumentLayout*>(box->document()->documentLayout())) {
        layout->ensureBlockLayout(block);
    }
    const int n = block.layout() ? block.layout()->lineCount() : 0;
    return n > 0 ? n : 1;
}

// `text` is the block's text, taken once per block by the caller: a block
// holding one long line has thousands of displayed lines, and copying its
// text for each of them would cost the square of its length.
std::string lineOf(const QTextBlock& block, const QString& text, int lineInBlock) {
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) return text.toStdString();
    const QTextLine line = layout->lineAt(lineInBlock);
    return QStringView(text).mid(line.textStart(), line.textLength()).toString().toStdString();
}

// The last block is left out of the count when it is an empty last line.
bool lastBlockIsEmptyLine(QPlainTextEdit* box) {
    const QTextBlock last = box->document()->lastBlock();
    return last.isValid() && last.text().isEmpty();
}

}  // namespace

int displayedLineCount(QPlainTextEdit* box) {
    settleWidth(box);
    int total = 0;
    for (QTextBlock b = box->document()->firstBlock(); b.isValid(); b = b.next()) {
        total += linesOf(box, b);
    }
    return lastBlockIsEmptyLine(box) ? total - 1 : total;
}

std::string displayedLine(QPlainTextEdit* box, int index) {
    settleWidth(box);
    int before = 0;
    for (QTextBlock b = box->document()->firstBlock(); b.isValid(); b = b.next()) {
        const int n = linesOf(box, b);
        if (index < before + n) return lineOf(b, b.text(), index - before);
        before += n;
    }
    return {};
}

void visitDisplayedLinesFromEnd(QPlainTextEdit* box,
                                const std::function<bool(const std::string&)>& visit) {
    settleWidth(box);
    QTextBlock b = box->document()->lastBlock();
    if (lastBlockIsEmptyLine(box)) b = b.previous();
    for (; b.isValid(); b = b.previous()) {
        const int lines = linesOf(box, b);
        const QString text = b.text();
        for (int i = lines - 1; i >= 0; --i) {
            if (!visit(lineOf(b, text, i))) return;
        }
    }
}

void insertBoxTextAtTop(QPlainTextEdit* box, const std::string& text) {
    // The box only grows here: once it holds an unbroken run it keeps it.
    if (holdsLongUnbrokenRun(text)) box->setWordWrapMode(QTextOption::WrapAnywhere);
    QTextCursor top(box->document());
    top.movePosition(QTextCursor::Start);
    top.insertText(QString::fromStdString(text));
}

void setBoxText(QPlainTextEdit* box, std::string text) {
    // Every line break becomes LF, in place: the text may be many megabytes.
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            text[out++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);

    const auto wrap = holdsLongUnbrokenRun(text) ? QTextOption::WrapAnywhere
                                                 : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (box->wordWrapMode() != wrap) box->setWordWrapMode(wrap);
    // The boxes are read-only: keeping undo steps would only cost memory.
    box->document()->setUndoRedoEnabled(false);
    TextMemory* memory = memoryOf(box);

    // A text that only grew at its end (the usual case: a new message block
    // appended) gets just its new end; rebuilding a large text costs far more.
    if (sodium_init() >= 0 && memory->length > 0 && text.size() >= memory->length &&
        digestOf(std::string_view(text.data(), memory->length)) == memory->digest) {
        const std::string_view tail(text.data() + memory->length, text.size() - memory->length);
        memory->append(tail);
        if (!tail.empty()) {
            QTextCursor end(box->document());
            end.movePosition(QTextCursor::End);
            end.insertText(QString::fromUtf8(tail.data(), static_cast<qsizetype>(tail.size())));
        }
        return;
    }
    memory->reset();
    memory->append(text);
    box->setPlainText(QString::fromStdString(text));
}

}  // namespace util
