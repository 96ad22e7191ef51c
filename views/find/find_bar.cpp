/*
 * Runs a find bar for a text view: it takes the words to look for, hands them with the view's text
 * to a finder, and marks and selects the matches in the view. A search starts in `search` and ends
 * in `searchFinished`, which the finder's signal calls. Until then a request to step to a match is
 * only noted in `pendingStep_`. `current_` is an index into the finder's present match list, so a
 * new search or hiding the bar resets it to -1. The field and buttons do not exist before the
 * first `open`, which has to come before anything that reads them.
 */
#include "views/find/find_bar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "util/handler_guard.h"
#include "views/text_view/text_view.h"

namespace views {
namespace {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& accessibleName, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    // Tab reaches the buttons as it does in a dialog: the bar is used by keyboard alone.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// `current` counts from 0 and is negative when no match is selected: 4 matches with `current` 1
// give "2 of 4 matches", with -1 "4 matches".
QString countText(std::size_t matches, int current) {
    if (matches == 0) return FindBar::tr("No matches");
    if (current < 0) return matches == 1 ? FindBar::tr("1 match") : FindBar::tr("%1 matches").arg(matches);
    return (matches == 1 ? FindBar::tr("%1 of %2 match") : FindBar::tr("%1 of %2 matches"))
        .arg(current + 1)
        .arg(matches);
}

}  // namespace

FindBar::FindBar(TextView* view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName("findBar");
    setAccessibleName(tr("Find in the text"));
    connect(&finder_, &MatchFinder::finished, this, util::guarded([this] { searchFinished(); }));
    // A new text: the matches are found afresh, but the view stays where it is.
    connect(view_, &TextView::contentChanged, this, util::guarded([this] {
                // A hidden bar has no marks to renew and perhaps no field yet, which `search`
                // reads; `open` searches again when the bar comes back with text in it.
                if (isVisible()) search(false);
            }));
    // Hidden explicitly, since a child widget that is not would appear together with its window,
    // before its parts are made.
    hide();
}

void FindBar::buildParts() {
    // A field lays out its text as it is made, which loads the fonts: made
    // at the first use, start-up does without them.
    if (field_) return;
    field_ = new QLineEdit(this);
    field_->setObjectName("findField");
    field_->setAccessibleName(tr("Find"));
    field_->setPlaceholderText(tr("Find"));
    field_->installEventFilter(this);

    // The buttons are made in the order they stand in the row, because Qt's Tab order follows the
    // order of creation.
    previous_ = toolButton(this, "findPrevious", tr("Previous match"), tr("Previous match (Shift+F3)"));
    previous_->setArrowType(Qt::UpArrow);
    next_ = toolButton(this, "findNext", tr("Next match"), tr("Next match (F3)"));
    next_->setArrowType(Qt::DownArrow);
    matchCase_ = toolButton(this, "findMatchCase", tr("Match case"), tr("Match case"));
    matchCase_->setText(tr("Aa"));
    matchCase_->setCheckable(true);
    count_ = new QLabel(this);
    count_->setObjectName("findCount");
    close_ = toolButton(this, "findClose", tr("Close the find bar"), tr("Close (Escape)"));
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(field_, 1);
    row->addWidget(previous_);
    row->addWidget(next_);
    row->addWidget(matchCase_);
    row->addWidget(count_);
    row->addWidget(close_);
    setFocusProxy(field_);

    connect(field_, &QLineEdit::textChanged, this, util::guarded([this] { search(true); }));
    connect(field_, &QLineEdit::returnPressed, this, util::guarded([this] { findNext(); }));
    connect(previous_, &QToolButton::clicked, this, util::guarded([this] { findPrevious(); }));
    connect(next_, &QToolButton::clicked, this, util::guarded([this] { findNext(); }));
    connect(matchCase_, &QToolButton::toggled, this, util::guarded([this] { search(true); }));
    connect(close_, &QToolButton::clicked, this, util::guarded([this] { closeIfOpen(); }));
}

// On a bar already open this only returns to the field and selects its text for retyping. One that
// was closed lost its matches in `hideEvent`, so any text left in the field is searched for again.
void FindBar::open() {
    buildParts();
    const bool wasOpen = isVisible();
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    if (!wasOpen && !field_->text().isEmpty()) search(true);
}

bool FindBar::closeIfOpen() {
    if (!isVisible()) return false;
    // Asked before hiding, because Qt moves the focus away from a widget that is hidden.
    const bool focusInBar = isAncestorOf(QApplication::focusWidget());
    hide();
    if (focusInBar) view_->setFocus(Qt::OtherFocusReason);
    return true;
}

void FindBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A nonzero `coveredBy_` means the room is already taken, so a further show event does not
    // shrink the view twice. With a view at y 0, 400 high, and a bar of 30, the view becomes 370
    // high and the bar starts at 399 + 1 - 30 = 370, as `bottom()` is the last row inside.
    if (covered_ && coveredBy_ == 0) {
        coveredBy_ = sizeHint().height();
        const QRect area = covered_->geometry();
        covered_->setGeometry(area.adjusted(0, 0, 0, -coveredBy_));
        setGeometry(area.x(), area.bottom() + 1 - coveredBy_, area.width(), coveredBy_);
        raise();
    }
}

void FindBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!isHidden()) return;  // the window was hidden, not the bar
    finder_.cancel();
    pendingStep_.reset();
    current_ = -1;
    view_->setMarked(nullptr);
    if (covered_ && coveredBy_ > 0) {
        // Gives back the height remembered from showing rather than a new size hint, which may
        // differ by now.
        covered_->setGeometry(covered_->geometry().adjusted(0, 0, 0, coveredBy_));
        coveredBy_ = 0;
    }
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeIfOpen();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // Shift+Enter in the field goes back, as Shift+F3 does.
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The modifier is tested as a bit, since Enter on the number pad also carries the keypad
        // modifier.
        if (enter && (key->modifiers() & Qt::ShiftModifier)) {
            util::runGuarded([this] { findPrevious(); });
            // Keeps the press from the field, which would otherwise emit `returnPressed` and step
            // forward as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Drops everything that belongs to the former search first, the noted step included. With
// `selectFirst` false the matches are marked and counted, but the selection stays.
void FindBar::search(bool selectFirst) {
    current_ = -1;
    pendingStep_.reset();
    view_->setMarked(nullptr);
    if (field_->text().isEmpty()) {
        finder_.cancel();
        count_->clear();
        field_->setAccessibleDescription(QString());
        return;
    }
    selectFirst_ = selectFirst;
    // The selection's start, not its end: a match just selected can then be found again when one
    // more letter is typed.
    origin_ = std::min(view_->anchor(), view_->caret());
    finder_.search(view_->parts(), SearchQuery{field_->text(), matchCase_->isChecked()});
    count_->setText(tr("Searching..."));
}

void FindBar::searchFinished() {
    view_->setMarked(finder_.matches());
    const auto& matches = *finder_.matches();
    if (pendingStep_) {
        const bool forward = *pendingStep_;
        pendingStep_.reset();
        // Enter pressed while the first search still runs means the first match, not the one after
        // it: with the origin at 5 and matches at 10 and 50, it selects the one at 10.
        if (selectFirst_ && forward && !matches.empty()) {
            goTo(matchFrom(matches, origin_, true));
        } else {
            step(forward);
        }
    } else if (selectFirst_ && !matches.empty()) {
        goTo(matchFrom(matches, origin_, true));
    } else {
        showCount();
    }
    selectFirst_ = false;
}

// Both ends must agree, so once the user clicks elsewhere `current_` no longer counts as selected.
// The range check comes first because -1 stands for no match.
bool FindBar::selectionIs(int index) const {
    if (index < 0 || index >= static_cast<int>(finder_.matches()->size())) return false;
    const TextMatch& match = (*finder_.matches())[static_cast<std::size_t>(index)];
    return view_->anchor() == match.start() && view_->caret() == match.end();
}

void FindBar::step(bool forward) {
    if (!isVisible()) {
        open();
        // `open` may just have started a search for the text left in the field; the step then
        // waits for its result.
        if (finder_.searching()) pendingStep_ = forward;
        return;
    }
    if (field_->text().isEmpty()) return;
    if (finder_.searching()) {
        // Only the latest request is kept: several presses during one search make a single step.
        pendingStep_ = forward;
        return;
    }
    const auto& matches = *finder_.matches();
    if (matches.empty()) {
        showCount();
        return;
    }
    const int count = static_cast<int>(matches.size());
    int index;
    if (selectionIs(current_)) {
        // Wraps round at both ends. With 5 matches, forward from 4 gives 5 % 5 = 0, and back from
        // 0 gives (0 + 4) % 5 = 4; adding `count - 1` avoids a negative remainder.
        index = (current_ + (forward ? 1 : count - 1)) % count;
    } else {
        index = matchFrom(matches, forward ? view_->caret() : std::min(view_->anchor(), view_->caret()), forward);
    }
    goTo(index);
}

// `index` must lie within the finder's present matches. The selection is set before the count is
// shown, since `showCount` gives a position only if that match is selected.
void FindBar::goTo(int index) {
    current_ = index;
    const TextMatch& match = (*finder_.matches())[static_cast<std::size_t>(index)];
    view_->select(match.start(), match.end());
    showCount();
}

void FindBar::showCount() {
    const QString text = countText(finder_.matches()->size(), selectionIs(current_) ? current_ : -1);
    count_->setText(text);
    // The field keeps the focus: its description changing is what a screen
    // reader tells of the count.
    field_->setAccessibleDescription(text);
}

// With a layout the bar gets a place of its own there; without one it takes its room from the
// bottom of the view while shown. The connections name the bar as receiver, so they end with it.
FindBar* addFindBar(QWidget* window, TextView* view, QBoxLayout* layout) {
    auto* bar = new FindBar(view, window);
    if (layout) {
        layout->addWidget(bar);
    } else {
        bar->coverBottomOf(view);
    }
    QObject::connect(view, &TextView::findRequested, bar, util::guarded([bar] { bar->open(); }));
    const auto shortcut = [window, bar](const QKeySequence& keys, void (FindBar::*action)()) {
        auto* keysShortcut = new QShortcut(keys, window);
        keysShortcut->setContext(Qt::WindowShortcut);
        QObject::connect(keysShortcut, &QShortcut::activated, bar, util::guarded([bar, action] { (bar->*action)(); }));
    };
    shortcut(QKeySequence::Find, &FindBar::open);
    shortcut(QKeySequence(Qt::Key_F3), &FindBar::findNext);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindBar::findPrevious);
    return bar;
}

}  // namespace views
