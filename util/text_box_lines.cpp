#include "util/text_box_lines.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <cstdint>
#include <string_view>
#include <vector>

namespace util {
namespace {

// What a box was last given by setBoxText: its length and a digest of it.
class TextMemory : public QObject {
public:
    using QObject::QObject;
    std::size_t length = 0;
    std::uint64_t digest = 0;
};

TextMemory* memoryOf(QPlainTextEdit* box) {
    for (QObject* child : box->children()) {
        if (auto* memory = dynamic_cast<TextMemory*>(child)) return memory;
    }
    return new TextMemory(box);
}

// FNV-1a over the bytes, continuing from `seed` (the digest of what came before).
std::uint64_t digest(const char* bytes, std::size_t n, std::uint64_t seed = 0xcbf29ce484222325ULL) {
    std::uint64_t h = seed;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 0x100000001b3ULL;
    }
    return h;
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

std::string lineOf(const QTextBlock& block, int lineInBlock) {
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) return block.text().toStdString();
    const QTextLine line = layout->lineAt(lineInBlock);
    return block.text().mid(line.textStart(), line.textLength()).toStdString();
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
        if (index < before + n) return lineOf(b, index - before);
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
        for (int i = linesOf(box, b) - 1; i >= 0; --i) {
            if (!visit(lineOf(b, i))) return;
        }
    }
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

    // The boxes are read-only: keeping undo steps would only cost memory.
    box->document()->setUndoRedoEnabled(false);
    TextMemory* memory = memoryOf(box);

    // A text that only grew at its end (the usual case: a new message block
    // appended) gets just its new end; rebuilding a large text costs far more.
    if (memory->length > 0 && text.size() >= memory->length &&
        digest(text.data(), memory->length) == memory->digest) {
        const std::string_view tail(text.data() + memory->length, text.size() - memory->length);
        memory->digest = digest(tail.data(), tail.size(), memory->digest);
        memory->length = text.size();
        if (!tail.empty()) {
            QTextCursor end(box->document());
            end.movePosition(QTextCursor::End);
            end.insertText(QString::fromUtf8(tail.data(), static_cast<qsizetype>(tail.size())));
        }
        return;
    }
    memory->length = text.size();
    memory->digest = digest(text.data(), text.size());
    box->setPlainText(QString::fromStdString(text));
}

}  // namespace util
