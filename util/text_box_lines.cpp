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

#include <algorithm>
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

// What a box was last given by setBoxText, its line breaks made LF. A new
// text is compared with it byte for byte (a crafted text cannot pass for
// the old one), and only the part that changed goes into the box.
struct LastText {
    std::shared_ptr<const std::string> bytes = std::make_shared<const std::string>();
    qsizetype characters = 0;  // its length in the document's 16-bit characters
    bool wellFormed = true;    // UTF-8 that the document holds character for character
};

// Kept as a child of the box. `generation` counts the texts the box was
// given: a text prepared in the background is put in only if no later one
// was given meanwhile.
class TextMemory : public QObject {
public:
    explicit TextMemory(QObject* parent) : QObject(parent) {}
    LastText last;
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

// A change larger than this (bytes taken out and put in) is not worth
// making piece by piece in the box: the whole text is put in anew.
constexpr std::size_t kLargestPartialChange = 1 << 20;

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing past
// U+10FFFF. Such a text becomes one document character per sequence (two
// for a four-byte one), which lets byte positions become character ones.
bool isWellFormedUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the second byte's range
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (i + length > n || p[i + 1] < low || p[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// The document characters that well-formed UTF-8 bytes make.
qsizetype charactersOf(std::string_view text) {
    qsizetype count = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        count += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
    }
    return count;
}

// What the box's new text comes to, worked out from the text alone and
// what the box was last given, so that it can be done on any thread:
// either the box's whole new text, or changes each of which turns
// characters [from, to) of the box's text into `text`.
struct Change {
    qsizetype from = 0;
    qsizetype to = 0;
    QString text;
};

struct PreparedText {
    LastText after;
    QTextOption::WrapMode wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    bool whole = true;
    QString text;                 // when `whole`
    std::vector<Change> changes;  // else: the last first, so each leaves the next in place
    // The whole text already laid into a document, when prepared in the
    // background; it then lives on the box's thread.
    std::unique_ptr<QTextDocument> document;
};

// The line breaks become LF, then the new text is held against the last
// one: what both begin and end with stays in the box, and only what lies
// between is put in. A text that only grew at its end (a new message block
// appended) or had an older block edited changes little of the box. Unless
// `partialOnly`, a large change is made a whole new text instead.
PreparedText prepareText(std::string text, const LastText& before, bool partialOnly) {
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
    prepared.after.wellFormed = isWellFormedUtf8(text);
    const std::string& old = *before.bytes;
    if (before.wellFormed && prepared.after.wellFormed) {
        // An older block edited and a new one appended: the old text's end
        // is found again, and what follows it is one change, what differs
        // before it the other.
        const std::string_view oldView(old), textView(text);
        std::size_t head = text.size();
        const std::size_t anchor = std::min<std::size_t>(old.size(), 256);
        if (anchor > 0 && text.size() > old.size() / 2) {
            const std::size_t found = textView.rfind(oldView.substr(old.size() - anchor));
            if (found != std::string_view::npos) head = found + anchor;
        }
        const std::string_view added = textView.substr(head);
        const std::string_view kept = textView.substr(0, head);
        const std::size_t shorter = std::min(old.size(), kept.size());
        std::size_t prefix = static_cast<std::size_t>(
            std::mismatch(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(shorter),
                          oldView.begin())
                .first -
            kept.begin());
        std::size_t suffix = static_cast<std::size_t>(
            std::mismatch(kept.rbegin(),
                          kept.rbegin() + static_cast<std::ptrdiff_t>(shorter - prefix),
                          oldView.rbegin())
                .first -
            kept.rbegin());
        // Both ends stop at a character's first byte.
        while (prefix > 0 && prefix < kept.size() && isContinuation(kept[prefix])) --prefix;
        while (suffix > 0 && isContinuation(kept[kept.size() - suffix])) --suffix;
        const std::size_t putIn = kept.size() - prefix - suffix + added.size();
        const std::size_t takenOut = old.size() - prefix - suffix;
        if (partialOnly || putIn + takenOut <= kLargestPartialChange) {
            prepared.whole = false;
            if (!added.empty()) {
                prepared.changes.push_back(
                    {before.characters, before.characters,
                     QString::fromUtf8(added.data(), static_cast<qsizetype>(added.size()))});
            }
            const std::string_view middle = kept.substr(prefix, kept.size() - prefix - suffix);
            Change edit{charactersOf(kept.substr(0, prefix)),
                        before.characters - charactersOf(oldView.substr(old.size() - suffix)),
                        QString::fromUtf8(middle.data(), static_cast<qsizetype>(middle.size()))};
            if (edit.from != edit.to || !edit.text.isEmpty()) prepared.changes.push_back(edit);
            prepared.after.characters = before.characters;
            for (const Change& c : prepared.changes) {
                prepared.after.characters += c.text.size() - (c.to - c.from);
            }
        }
    }
    if (prepared.whole) {
        prepared.text = QString::fromStdString(text);
        prepared.after.characters = prepared.text.size();
    }
    prepared.after.bytes = std::make_shared<const std::string>(std::move(text));
    return prepared;
}

// Puts a prepared text into the box, on the box's thread.
void putIn(QPlainTextEdit* box, TextMemory* memory, PreparedText prepared) {
    memory->last = std::move(prepared.after);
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
    if (prepared.whole) {
        box->setPlainText(prepared.text);
        return;
    }
    for (const Change& c : prepared.changes) {
        QTextCursor change(box->document());
        change.setPosition(static_cast<int>(c.from));
        change.setPosition(static_cast<int>(c.to), QTextCursor::KeepAnchor);
        change.insertText(c.text);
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
    LastText before;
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
        PreparedText made = prepareText(std::move(job->text), job->before, false);
        if (made.whole) {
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
    PreparedText prepared = prepareText(std::move(text), memory->last, true);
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
    job->before = memory->last;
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
