/*
 * Records line starts in runs of 16 and answers where a line begins or ends, from kept offsets or
 * by a short scan. The builder holds back the current run's starts until the run's end is known,
 * then decides whether to keep them. Lookups need the very bytes the index was built on, as they
 * may search them again.
 */
#include "views/text_view/line_index.h"

#include <cstring>

namespace views {

// A full run is closed only when the next start arrives, for that start is also the run's end.
void LineIndex::Builder::lineStartsAt(std::uint32_t offset) {
    if (pendingCount_ == kLinesPerRun) {
        closeRun(offset);
        runStarts_.push_back(offset);
        pendingCount_ = 0;
    }
    pending_[pendingCount_++] = offset;
}

// Adds one entry per run, in step with runStarts_. A run of 2048 bytes keeps no starts; one of
// 2049 keeps them all.
void LineIndex::Builder::closeRun(std::uint32_t runEnd) {
    const std::uint32_t runStart = pending_[0];
    if (runEnd - runStart <= kReadAtMost) {
        keptFrom_.push_back(kNotKept);
        return;
    }
    keptFrom_.push_back(static_cast<std::uint32_t>(kept_.size()));
    kept_.insert(kept_.end(), pending_, pending_ + pendingCount_);
}

LineIndex LineIndex::Builder::finish(std::uint32_t length) {
    const int runs = static_cast<int>(runStarts_.size());
    closeRun(length);
    LineIndex index;
    // The last run is never empty: 20 lines give two runs with 4 pending, so 16 + 4. The vectors
    // are moved out below, so a builder finishes once.
    index.startCount_ = (runs - 1) * kLinesPerRun + pendingCount_;
    runStarts_.shrink_to_fit();
    keptFrom_.shrink_to_fit();
    kept_.shrink_to_fit();
    index.runStarts_ = std::move(runStarts_);
    index.keptFrom_ = std::move(keptFrom_);
    index.kept_ = std::move(kept_);
    return index;
}

LineIndex LineIndex::of(std::string_view bytes) {
    Builder builder;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // A break at the very end still starts a line: "a\nb\n" gives starts 0, 2 and 4.
    for (const char* at = begin; at != end;) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (found == nullptr) break;
        at = static_cast<const char*>(found) + 1;
        builder.lineStartsAt(static_cast<std::uint32_t>(at - begin));
    }
    return builder.finish(static_cast<std::uint32_t>(bytes.size()));
}

std::size_t LineIndex::startOf(std::string_view bytes, int line) const {
    const auto run = static_cast<std::size_t>(line / kLinesPerRun);
    const int inRun = line % kLinesPerRun;
    if (keptFrom_[run] != kNotKept) return kept_[keptFrom_[run] + static_cast<std::size_t>(inRun)];
    // A short run: its breaks are found by reading it.
    std::size_t at = runStarts_[run];
    for (int i = 0; i < inRun; ++i) {
        const void* found = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
        at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) + 1;
    }
    return at;
}

std::size_t LineIndex::endOf(std::string_view bytes, int line, std::size_t start) const {
    if (line + 1 >= startCount_) return bytes.size();
    const auto run = static_cast<std::size_t>(line / kLinesPerRun);
    // The next line's start is kept, or this line's break is within the run read.
    if (keptFrom_[run] != kNotKept || (line + 1) % kLinesPerRun == 0) return startOf(bytes, line + 1) - 1;
    const void* found = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
    return static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
}

}  // namespace views
