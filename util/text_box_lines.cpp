#include "util/text_box_lines.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QThread>
#include <sodium.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "util/app_error.h"
#include "util/handler_guard.h"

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
struct TextState {
    std::size_t length = 0;
    crypto_generichash_state state{};  // of the whole text so far
    Digest digest{};                  // final value of that state

    TextState() { reset(); }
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

// Kept as a child of the box. `generation` counts the texts the box was
// given: a text prepared in the background is put in only if no later one
// was given meanwhile.
class TextMemory : public QObject {
public:
    explicit TextMemory(QObject* parent) : QObject(parent) {}
    TextState text;
    std::uint64_t generation = 0;
};

TextMemory* memoryOf(QPlainTextEdit* box) {
    for (QObject* child : box->children()) {
        if (auto* memory = dynamic_cast<TextMemory*>(child)) return memory;
    }
    return new TextMemory(box);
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

// What the box's new text comes to, worked out from the text alone and
// what the box was last given, so that it can be done on any thread.
struct PreparedText {
    TextState after;
    QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    bool grew = false;  // the text only grew at its end: `text` is that end
    QString text;       // the new end, or the whole text
    // The whole text already laid into a document, when prepared in the
    // background; it then lives on the box's thread.
    std::unique_ptr<QTextDocument> document;
};

// One pass of line-break rewriting and one pass of hashing over the text;
// the hash of the part the box already has decides between appending and
// rebuilding, and then goes on over the rest.
PreparedText prepareText(std::string text, const TextState& before) {
    // Every line break becomes LF, in place: the text may be many megabytes.
    if (text.find('\r') != std::string::npos) {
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
    }

    PreparedText prepared;
    prepared.wrap = holdsLongUnbrokenRun(text) ? QTextOption::WrapAnywhere
                                               : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (sodium_init() < 0) throw AppError("The hashing library could not start.");
    // A text that only grew at its end (the usual case: a new message block
    // appended) gets just its new end; rebuilding a large text costs far more.
    if (before.length > 0 && text.size() >= before.length) {
        TextState prefix;
        prefix.append(std::string_view(text.data(), before.length));
        if (prefix.digest == before.digest) {
            const std::string_view tail(text.data() + before.length,
                                        text.size() - before.length);
            prefix.append(tail);
            prepared.after = prefix;
            prepared.grew = true;
            prepared.text = QString::fromUtf8(tail.data(), static_cast<qsizetype>(tail.size()));
            return prepared;
        }
    }
    prepared.after.append(text);
    prepared.text = QString::fromStdString(text);
    return prepared;
}

// Puts a prepared text into the box, on the box's thread.
void putIn(QPlainTextEdit* box, TextMemory* memory, PreparedText prepared) {
    memory->text = prepared.after;
    const bool madeAlready = prepared.document != nullptr;
    if (madeAlready) {
        // The new document replaces the box's; one made here before goes.
        QTextDocument* old = box->document();
        const bool oldIsOurs = old->parent() == box;  // else the box deletes it itself
        QTextDocument* document = prepared.document.release();
        document->setParent(box);
        box->setDocument(document);
        if (oldIsOurs) delete old;
    }
    if (box->wordWrapMode() != prepared.wrap) box->setWordWrapMode(prepared.wrap);
    // The boxes are read-only: keeping undo steps would only cost memory.
    box->document()->setUndoRedoEnabled(false);
    if (madeAlready) return;
    if (!prepared.grew) {
        box->setPlainText(prepared.text);
    } else if (!prepared.text.isEmpty()) {
        QTextCursor end(box->document());
        end.movePosition(QTextCursor::End);
        end.insertText(prepared.text);
    }
}

// How the box shows its document; a document made for it takes the same.
struct DocumentLooks {
    QFont font;
    QTextOption option;
    qreal margin = 0;
};

// Texts handed to a worker whose outcome has not yet come back.
std::atomic<int> jobsUnfinished{0};

struct BackgroundJob {
    std::uint64_t generation = 0;
    std::string text;
    TextState before;
    DocumentLooks looks;
    QPointer<QPlainTextEdit> box;  // read on the box's thread only
    std::function<void()> shown;
};

// The whole text as a document of the kind the box shows, made on the
// calling thread and handed to `owner`.
std::unique_ptr<QTextDocument> makeDocument(const QString& text, const DocumentLooks& looks,
                                            QTextOption::WrapMode wrap, QThread* owner) {
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(looks.font);
    QTextOption option = looks.option;
    option.setWrapMode(wrap);
    document->setDefaultTextOption(option);
    document->setDocumentMargin(looks.margin);
    document->setPlainText(text);
    document->moveToThread(owner);
    return document;
}

// The worker thread's whole life. What it made goes to the box's thread,
// which puts it in unless a later text was given meanwhile. No error may
// leave a thread: one here is raised again there, inside a handler.
void prepareInBackground(std::shared_ptr<BackgroundJob> job) noexcept {
    QThread* owner = QCoreApplication::instance()->thread();
    auto prepared = std::make_shared<std::optional<PreparedText>>();
    std::string failure;
    try {
        PreparedText made = prepareText(std::move(job->text), job->before);
        if (!made.grew) {
            made.document = makeDocument(made.text, job->looks, made.wrap, owner);
            made.text = QString();
        }
        *prepared = std::move(made);
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), guarded([job, prepared, failure] {
            struct Finished {
                ~Finished() { --jobsUnfinished; }
            } finished;
            if (!*prepared) throw AppError("The message list could not take the text: " + failure);
            QPlainTextEdit* box = job->box.data();
            if (!box) return;
            TextMemory* memory = memoryOf(box);
            if (memory->generation != job->generation) return;
            putIn(box, memory, std::move(**prepared));
            job->shown();
        }),
        Qt::QueuedConnection);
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
    TextMemory* memory = memoryOf(box);
    ++memory->generation;
    PreparedText prepared = prepareText(std::move(text), memory->text);
    putIn(box, memory, std::move(prepared));
}

void setBoxTextInBackground(QPlainTextEdit* box, std::string text, std::function<void()> shown) {
    TextMemory* memory = memoryOf(box);
    if (text.size() < kBackgroundFrom) {
        setBoxText(box, std::move(text));
        shown();
        return;
    }
    auto job = std::make_shared<BackgroundJob>();
    job->generation = ++memory->generation;
    job->text = std::move(text);
    job->before = memory->text;
    job->looks = DocumentLooks{box->document()->defaultFont(), box->document()->defaultTextOption(),
                               box->document()->documentMargin()};
    job->box = box;
    job->shown = std::move(shown);
    ++jobsUnfinished;
    try {
        std::thread(prepareInBackground, std::move(job)).detach();
    } catch (const std::system_error& e) {
        --jobsUnfinished;
        throw AppError(std::string("Thread creation error: ") + e.code().message());
    }
}

int backgroundTextsUnfinished() {
    return jobsUnfinished.load();
}

}  // namespace util
