#pragma once

#include <QWidget>
#include <optional>

#include "views/find/match_finder.h"
#include "views/text_view/selection.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace views {

class TextView;

// The bar that finds in a text view: a field, the previous and next
// buttons, a toggle for case and the count of matches. It searches as the
// field changes (off the user-interface thread), marks every match in the
// view and selects the one it goes to, which scrolls it into view and moves
// the view's caret there, as screen readers follow. Hidden until opened.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(TextView* view, QWidget* parent = nullptr);

    // Shows the bar with the focus in its field, the field's text selected.
    void open();
    // Escape's first use: closes the bar if it is open, and says so.
    bool closeIfOpen();
    // The next and previous match from the present one, or from the caret
    // when the selection is elsewhere; round past either end.
    void findNext() { step(true); }
    void findPrevious() { step(false); }

    // Without a layout to sit in, the bar covers the bottom of `view` while
    // it shows, and the view is shortened by the bar's height meanwhile.
    void coverBottomOf(TextView* view) { covered_ = view; }

    // The parts are made at the first open or the first ask.
    QLineEdit* field() { return buildParts(), field_; }
    QToolButton* previousButton() { return buildParts(), previous_; }
    QToolButton* nextButton() { return buildParts(), next_; }
    QToolButton* caseButton() { return buildParts(), matchCase_; }
    QLabel* countLabel() { return buildParts(), count_; }
    const MatchFinder& finder() const { return finder_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildParts();
    // Searches the view's text for the field's text. `selectFirst`: once the
    // matches are in, the first from where the search began is selected.
    void search(bool selectFirst);
    void searchFinished();
    void step(bool forward);
    void goTo(int index);
    void showCount();
    // Whether the view's selection is match `index`.
    bool selectionIs(int index) const;

    TextView* view_;
    MatchFinder finder_;
    QLineEdit* field_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* matchCase_ = nullptr;
    QLabel* count_ = nullptr;
    QToolButton* close_ = nullptr;
    TextView* covered_ = nullptr;
    int coveredBy_ = 0;  // the height taken from the covered view

    int current_ = -1;      // the match gone to last, in the finder's matches
    TextPoint origin_;      // where a search that selects its first match began
    bool selectFirst_ = false;
    std::optional<bool> pendingStep_;  // asked while the search still ran: forward or not
};

// Gives `window` find in `view`: Ctrl+F and the text's menu open the bar;
// F3 and Shift+F3 go to the next and the previous match wherever the focus
// is in the window. `layout` takes the bar under the view; without one the
// bar covers the view's bottom while it shows.
FindBar* addFindBar(QWidget* window, TextView* view, QBoxLayout* layout = nullptr);

}  // namespace views
