#include "ui/JxcDialog.h"

#include "ui/Grid.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace jxc {

namespace {
const char* const kModalOver = "jxcModalOver";

struct ActiveWindow {
    QPointer<QWidget> window;
    // The window it was modal over, if any. A plain pointer: when that window is destroyed, the
    // tracker puts the one below it in its place.
    QObject* modalOver = nullptr;
};
}  // namespace

// Remembers which top-level window was active before the one being activated, and which window
// each one was opened over. Also gives JxcDialogs their keys before their controls.
class ActivationTracker : public QObject {
public:
    static ActivationTracker& instance() {
        static ActivationTracker* t = [] {
            auto* tracker = new ActivationTracker(qApp);
            qApp->installEventFilter(tracker);
            return tracker;
        }();
        return *t;
    }

    ActiveWindow current;
    ActiveWindow previous;
    const QKeyEvent* redelivering = nullptr;
    QPointer<QWidget> pendingOpener;  // the next window shown is modal over it

    // The window `w` was opened over at its last showing; kept after it closes, so that a dialog
    // opened from it, or over it, still leads back to the window below. A window destroyed leaves
    // the chain: what was over it is over the window below it.
    QObject* openerOf(const QObject* w) const { return w ? openers.value(w) : nullptr; }
    // Whether `w` was modal over `below`, directly or through the dialogs between them (a line
    // dialog opened by a goods dialog that closes together with it).
    bool leadsTo(const QObject* w, const QObject* below) const {
        for (int depth = 0; w && depth < kMaxDepth; ++depth) {
            if (w == below) return true;
            w = openerOf(w);
        }
        return false;
    }
    // The first visible window from `w` down.
    QWidget* visibleFrom(QObject* o) const {
        for (int depth = 0; o && depth < kMaxDepth; ++depth) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->isVisible()) return w;
            o = openerOf(o);
        }
        return nullptr;
    }

    // Marks `w` as opened over `over` for this showing.
    void mark(QWidget* w, QWidget* over) {
        if (!over || over == w) return;
        w->setProperty(kModalOver, QVariant::fromValue<QObject*>(over));
        remember(w, over);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::WindowActivate:
                if (o->isWidgetType()) {
                    windowActivated(static_cast<QWidget*>(o));
                    cameUp(static_cast<QWidget*>(o));
                }
                break;
            case QEvent::Show:
                if (o->isWidgetType()) {
                    windowShown(static_cast<QWidget*>(o));
                    cameUp(static_cast<QWidget*>(o));
                }
                break;
            case QEvent::Hide:
                // The mark holds for one showing only.
                if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() && o->property(kModalOver).isValid())
                    o->setProperty(kModalOver, QVariant());
                break;
            case QEvent::KeyPress:
                if (o->isWidgetType()) return previewKey(static_cast<QWidget*>(o), static_cast<QKeyEvent*>(e));
                break;
            default:
                break;
        }
        return false;
    }

private:
    using QObject::QObject;
    static constexpr int kMaxDepth = 16;
    QHash<const QObject*, QObject*> openers;

    // A window the program opens over another as it is shown: a modal one (a box, a question, a
    // file or print dialog, a preview, a progress, Qt's own dialogs among them) or one with a parent
    // is over the window on top, whoever opened it.
    void windowShown(QWidget* w) {
        if (!w->isWindow()) return;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) return;
        if (w->property(kModalOver).isValid()) return;  // marked by its opener
        if (pendingOpener && w != pendingOpener) {
            mark(w, pendingOpener);
            pendingOpener = nullptr;
            return;
        }
        if (!w->isModal() && !w->parentWidget()) return;
        mark(w, topWindow(w));
    }

public:
    // The window on top, apart from `except`: the visible window last shown or activated. The
    // desktop tells of an activation a moment after the showing, so a box opened right after a
    // window was shown, or right after another box closed, stands over that window rather than
    // over the one the desktop last named active.
    QWidget* topWindow(const QWidget* except = nullptr) const {
        for (const QPointer<QWidget>& w : onTop)
            if (w && w != except && w->isVisible()) return w;
        QWidget* over = QApplication::activeWindow();
        if (!over || over == except) over = current.window;
        return visibleFrom(over && over != except ? static_cast<QObject*>(over) : current.modalOver);
    }

private:
    // Windows most recently shown or activated first.
    QList<QPointer<QWidget>> onTop;
    void cameUp(QWidget* w) {
        if (!w->isWindow()) return;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return;
        onTop.removeIf([w](const QPointer<QWidget>& p) { return !p || p == w; });
        onTop.prepend(w);
        if (onTop.size() > kMaxDepth) onTop.removeLast();
    }

    void windowActivated(QWidget* w) {
        // Children receive their window's activation too; only windows count.
        if (!w->isWindow()) return;
        previous = current;
        if (current.window == w) return;
        current.window = w;
        current.modalOver = nullptr;
        if (w->property(kModalOver).isValid())
            current.modalOver = openerOf(w);  // marked as it was shown
        else if (w->isModal()) {
            // Back from a dialog of its own it is still modal over the window it was opened over.
            QObject* before = openerOf(w);
            current.modalOver = before && leadsTo(previous.modalOver, w) ? before : shownBelow(previous);
        }
        remember(w, qobject_cast<QWidget*>(current.modalOver));
    }

    // The window a modal one activated after `a` is opened over: `a` itself. A box asked right after
    // another one closed comes straight after that box, which is gone by then: it stands over the
    // window the closed box was over, so that its closing still leads back to the windows below.
    QObject* shownBelow(const ActiveWindow& a) const {
        return a.window ? static_cast<QObject*>(a.window.data()) : visibleFrom(a.modalOver);
    }

    void remember(QWidget* w, QWidget* over) {
        watch(w);
        if (over && over != w && !leadsTo(over, w)) {
            watch(over);
            openers.insert(w, over);
        } else {
            openers.remove(w);
        }
    }
    void watch(QObject* w) {
        if (watched.contains(w)) return;
        watched.insert(w);
        connect(w, &QObject::destroyed, this, &ActivationTracker::forget);
    }

    // A destroyed window leaves every chain it was part of: what was over it is over its opener.
    void forget(QObject* gone) {
        watched.remove(gone);
        QObject* below = openers.take(gone);
        for (auto it = openers.begin(); it != openers.end();) {
            if (it.value() == gone) {
                if (!below || below == it.key()) {
                    it = openers.erase(it);
                    continue;
                }
                it.value() = below;
            }
            ++it;
        }
        for (ActiveWindow* a : {&current, &previous})
            if (a->modalOver == gone) a->modalOver = below;
    }
    QSet<const QObject*> watched;

    bool previewKey(QWidget* receiver, QKeyEvent* e) {
        // A key travels up the parents until one accepts it; the window sees it first, once.
        if (e == redelivering) return false;
        auto* dialog = qobject_cast<JxcDialog*>(receiver->window());
        if (!dialog || !dialog->keyPreview_ || receiver == dialog) return false;
        if (Grid::keyBelongsToCellEditor(receiver, e)) return false;
        if (dialog->FormKeyDown(e)) {
            e->accept();
            return true;
        }
        // Not the window's key: deliver it to the control now, marked so that neither its
        // parents nor the window's own key handler offer it to FormKeyDown again.
        const QKeyEvent* outer = redelivering;
        redelivering = e;
        struct Restore {
            const QKeyEvent*& slot;
            const QKeyEvent* value;
            ~Restore() { slot = value; }
        } restore{redelivering, outer};
        QCoreApplication::sendEvent(receiver, e);
        e->accept();
        return true;
    }
};

JxcDialog::JxcDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ActivationTracker::instance();
}

void JxcDialog::noteModalChild(QWidget* opener, QWidget* child) {
    ActivationTracker& t = ActivationTracker::instance();
    // A message box that has just closed may still be, or have just stopped being, the active
    // window: the child is modal over the window below it.
    if (!opener) opener = t.topWindow(child ? child->window() : nullptr);
    if (!opener || !child) return;
    opener = t.visibleFrom(opener->window());
    if (!opener) return;
    if (opener == child->window()) return;
    t.mark(child->window(), opener);
}

void JxcDialog::noteModalChildOpening(QWidget* over) {
    ActivationTracker& t = ActivationTracker::instance();
    if (!over) over = t.topWindow();
    if (!over) return;
    over = t.visibleFrom(over->window());
    if (!over) return;
    t.pendingOpener = over;
    // Opened at once or not at all (a dialog of the desktop, not one of ours).
    QTimer::singleShot(0, &t, [&t] { t.pendingOpener = nullptr; });
}

QWidget* JxcDialog::windowOnTop() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* top = ActivationTracker::instance().topWindow();
    return top ? top : QApplication::activeWindow();
}

bool JxcDialog::activationFromOutside(QWidget* window) {
    const ActivationTracker& t = ActivationTracker::instance();
    const ActiveWindow& from = t.previous;
    // The same window again: the program got the focus back from another program.
    if (from.window == window) return false;
    return !t.leadsTo(from.modalOver, window);
}

namespace {
std::function<void(JxcDialog*)>& activatedAgainHook() {
    static std::function<void(JxcDialog*)> hook;
    return hook;
}
}  // namespace

void JxcDialog::setActivatedAgainHook(std::function<void(JxcDialog*)> hook) { activatedAgainHook() = std::move(hook); }

void JxcDialog::bindKey(int key, std::function<void()> action) { keyActions_.insert(key, std::move(action)); }

bool JxcDialog::FormKeyDown(QKeyEvent* event) {
    const auto bound = keyActions_.constFind(event->key());
    if (bound != keyActions_.constEnd() && event->modifiers() == Qt::NoModifier) {
        (*bound)();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

QSize JxcDialog::screenRoom(const QWidget* window) {
    const QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The desktop's title bar and borders come on top of the window's own size.
    return s->availableGeometry().size() - QSize(16, 40);
}

void JxcDialog::fitInto(QWidget* window, const QSize& room) {
    window->ensurePolished();
    QLayout* layout = window->layout();
    if (layout) layout->activate();
    const QSize controls = layout ? layout->totalMinimumSize() : window->minimumSizeHint();
    QSize minimum = window->minimumSize(), maximum = window->maximumSize();
    if ((controls.width() > room.width() || controls.height() > room.height()) && layout &&
        !window->findChild<QScrollArea*>(QStringLiteral("screenFit"), Qt::FindDirectChildrenOnly)) {
        // The controls move into a scrolling area that fills the window.
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("screenFitBody"));
        body->setLayout(layout);
        auto* scroll = new QScrollArea(window);
        scroll->setObjectName(QStringLiteral("screenFit"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(body);
        auto* outer = new QVBoxLayout(window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
        minimum = minimum.expandedTo(controls);
        maximum = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    minimum = minimum.boundedTo(room);
    window->setMinimumSize(minimum);
    // A fixed size shrinks with the minimum; an open maximum stays open (the window can be maximised).
    if (maximum.width() < QWIDGETSIZE_MAX || maximum.height() < QWIDGETSIZE_MAX)
        window->setMaximumSize(maximum.boundedTo(room).expandedTo(minimum));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
}

void JxcDialog::setVisible(bool visible) {
    if (visible && isWindow() && !isVisible()) fitInto(this, screenRoom(this));
    QDialog::setVisible(visible);
}

void JxcDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    justShown_ = true;
    FormActivate();
}

void JxcDialog::hideEvent(QHideEvent* event) {
    justShown_ = false;
    QDialog::hideEvent(event);
}

bool JxcDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && isVisible()) {
        if (justShown_)
            justShown_ = false;  // the show has run it already
        else if (activationFromOutside(this)) {
            if (activatedAgainHook()) activatedAgainHook()(this);
            activatedAgain();
        }
        becameActive();
    }
    return QDialog::event(event);
}

void JxcDialog::keyPressEvent(QKeyEvent* event) {
    // Already offered to FormKeyDown on its way in when a control had it first.
    const bool previewed = ActivationTracker::instance().redelivering == event;
    if (!previewed && FormKeyDown(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace jxc
