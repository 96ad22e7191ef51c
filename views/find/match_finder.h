#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "views/find/text_search.h"
#include "views/text_view/line_text.h"

namespace views {

// Searches a text off the user-interface thread and keeps the matches of
// the last search that ran to its end. A newer search, or cancel(), stops
// the one running: its outcome never comes in.
class MatchFinder : public QObject {
    Q_OBJECT
public:
    using Matches = std::shared_ptr<const std::vector<TextMatch>>;

    explicit MatchFinder(QObject* parent = nullptr);
    ~MatchFinder() override;

    // `parts` share their bytes with the view, which may put in a new text
    // at any time: the search goes on over these.
    void search(std::vector<LineText> parts, SearchQuery query);
    void cancel();

    bool searching() const { return running_ != nullptr; }
    // Empty until a search has finished.
    const Matches& matches() const { return matches_; }
    const SearchQuery& query() const { return query_; }

    // Searches started since the finder was made, for telling whether the
    // matches are those of the latest one.
    std::uint64_t searchesStarted() const { return started_; }

signals:
    // The matches of the latest search are in.
    void finished();

private:
    struct Job;
    void take(const std::shared_ptr<Job>& job);

    std::shared_ptr<Job> running_;
    Matches matches_ = std::make_shared<const std::vector<TextMatch>>();
    SearchQuery query_;
    std::uint64_t started_ = 0;
};

}  // namespace views
