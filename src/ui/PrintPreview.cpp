#include "ui/PrintPreview.h"

#include "ui/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jxc {

// The page shown, on a grey desk.
class PageView : public QWidget {
public:
    explicit PageView(PrintPreview* preview) : QWidget(preview), preview_(preview) {}
    void setImage(const QImage& image) {
        image_ = image;
        setFixedSize(image.size() + QSize(2 * kDesk, 2 * kDesk));
        update();
    }
    static constexpr int kDesk = 12;

protected:
    void paintEvent(QPaintEvent*) override {
        // The desk around the page is the scroll area's, in the skin's colour.
        QPainter p(this);
        const QRect page(kDesk, kDesk, image_.width(), image_.height());
        p.fillRect(page.translated(3, 3), QColor(0, 0, 0, 60));
        p.drawImage(page.topLeft(), image_);
    }

private:
    PrintPreview* preview_;
    QImage image_;
};

namespace {

// `page` back on the printer; a printer that refuses it whole gets its size and orientation.
void putShownPage(QPrinter* printer, const QPageLayout& page) {
    if (printer->setPageLayout(page)) return;
    printer->setPageOrientation(page.orientation());
    printer->setPageSize(page.pageSize());
}

}  // namespace

PrintPreview::PrintPreview(std::unique_ptr<report::Pages> pages, const QString& title, QWidget* parent, bool layOutHere)
    : JxcDialog(parent), pages_(std::move(pages)), printer_(QPrinter::HighResolution) {
    setWindowTitle(QStringLiteral("打印预览"));
    printer_.setDocName(title);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    if (layOutHere) pages_->layOutOn(&printer_);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewTools"));
    const auto tool = [&](const char* icon, const QString& text, auto slot, bool withText = false) {
        QAction* a = bar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), text, this, slot);
        a->setToolTip(text);
        if (withText) {
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        return a;
    };
    actPrint = tool("document-print", QStringLiteral("打印"), &PrintPreview::print, true);
    actSetup = tool("page-setup", QStringLiteral("页面设置"), &PrintPreview::pageSetup, true);
    bar->addSeparator();
    actFirst = tool("go-first", QStringLiteral("第一页"), [this] { showPage(0); });
    actPrevious = tool("go-previous", QStringLiteral("上一页"), [this] { showPage(page_ - 1); });
    pageBox = new QSpinBox(this);
    pageBox->setObjectName(QStringLiteral("pageBox"));
    pageBox->setRange(1, 1);
    pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    pageBox->setAlignment(Qt::AlignRight);
    pageBox->setKeyboardTracking(false);
    bar->addWidget(pageBox);
    pageCount = new QLabel(this);
    pageCount->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(pageCount);
    actNext = tool("go-next", QStringLiteral("下一页"), [this] { showPage(page_ + 1); });
    actLast = tool("go-last", QStringLiteral("最后一页"), [this] {
        if (countTo(-1)) showPage(pages_->pagesKnown() - 1);
    });
    bar->addSeparator();
    actZoomOut = tool("zoom-out", QStringLiteral("缩小"), [this] { zoomBy(1 / 1.25); });
    actZoomIn = tool("zoom-in", QStringLiteral("放大"), [this] { zoomBy(1.25); });
    actFitWidth = tool("zoom-fit-width", QStringLiteral("适合宽度"), [this] { setFit(Fit::Width); });
    actFitPage = tool("zoom-fit-page", QStringLiteral("整页"), [this] { setFit(Fit::Page); });
    bar->addSeparator();
    actExit = bar->addAction(QStringLiteral("退出"), this, &QDialog::reject);
    actExit->setObjectName(QStringLiteral("exitAction"));
    connect(pageBox, &QSpinBox::valueChanged, this, [this](int shown) { showPage(shown - 1); });

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("previewDesk"));
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setWidgetResizable(false);
    view_ = new PageView(this);
    scroll_->setWidget(view_);
    view_->setAutoFillBackground(false);  // setWidget fills it in Qt's own grey, not the skin's
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(scroll_, 1);

    // The pages are counted while the first is shown.
    counter_ = new QTimer(this);
    counter_->setInterval(0);
    connect(counter_, &QTimer::timeout, this, &PrintPreview::countOn);
    resize(QSize(1000, 720).boundedTo(screenRoom(this)));
    if (layOutHere) showFirstPage();
}

PrintPreview::~PrintPreview() = default;

void PrintPreview::showFirstPage() {
    laidOut_ = true;
    if (!pages_->counted()) counter_->start();
    render();
}

bool PrintPreview::layOutAside() { return layOutAsideFirst(true); }

bool PrintPreview::layOutAsideFirst(bool paint) {
    if (!report::layOutAside(*pages_, &printer_, parentWidget())) return false;
    laidOut_ = true;
    if (!pages_->counted()) counter_->start();
    if (paint) render();
    return true;
}

void PrintPreview::run(std::unique_ptr<report::Pages> pages, const QString& title) {
    QWidget* parent = JxcDialog::windowOnTop();
    PrintPreview preview(std::move(pages), title, parent, false);
    // Its progress, then the preview, open over the window: neither's going runs its activation again.
    JxcDialog::noteModalChildOpening(parent);
    // Stopped, the window is as it was: no preview. Page 1 is painted as the preview shows, at the size it
    // shows at (its first resize), not once before at the size it was made at.
    if (!preview.layOutAsideFirst(false)) return;
    JxcDialog::noteModalChildOpening(parent);
    preview.exec();
}

void PrintPreview::countOn() {
    if (printing_) return;
    // Turns short enough that the program answers between them on a busy machine too.
    const bool done = pages_->countFor(15);
    updateTools();
    if (done) {
        counter_->stop();
        render();  // the page's number gets its count
    }
}

void PrintPreview::updateTools() {
    const int known = std::max(1, pages_->pagesKnown());
    const bool counted = pages_->counted();
    {
        const QSignalBlocker block(pageBox);
        pageBox->setRange(1, counted ? known : std::max(known, page_ + 1));
        pageBox->setValue(page_ + 1);
    }
    // The tool bar keeps the box's first width (one digit) unless told: room for the largest number.
    pageBox->setMinimumWidth(pageBox->sizeHint().width());
    pageCount->setText(counted ? QStringLiteral(" / 共 %1 页 ").arg(known)
                               : QStringLiteral(" / 共 %1… 页 ").arg(known));
    actFirst->setEnabled(page_ > 0);
    actPrevious->setEnabled(page_ > 0);
    actNext->setEnabled(!counted || page_ + 1 < known);
    actLast->setEnabled(!counted || page_ + 1 < known);
}

bool PrintPreview::countTo(int page) {
    if (pages_->counted() || (page >= 0 && pages_->pagesKnown() > page)) return true;
    // The count goes on here, with its progress; the turns of the count while shown wait meanwhile.
    counter_->stop();
    const bool done = report::countPages(*pages_, this, page);
    if (!pages_->counted()) counter_->start();
    updateTools();
    return done;
}

void PrintPreview::showPage(int page) {
    if (page < 0) return;
    if (pages_->counted() && page >= pages_->pagesKnown()) return;
    // Stopped, the preview stays on the page it shows.
    if (!countTo(page)) return;
    if (page >= pages_->pagesKnown()) return;
    page_ = page;
    render();
}

double PrintPreview::fittedZoom() const {
    const QPagedPaintDevice* device = &printer_;
    const double pageWidth = device->widthMM() / 25.4 * logicalDpiX();
    const double pageHeight = device->heightMM() / 25.4 * logicalDpiY();
    // Room for the page whether the scroll bars show or not.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize room = scroll_->size() - QSize(2 * PageView::kDesk + 6 + bar, 2 * PageView::kDesk + 6);
    const double byWidth = room.width() / pageWidth;
    if (fit_ == Fit::Width) return std::max(0.1, byWidth);
    return std::max(0.1, std::min(byWidth, room.height() / pageHeight));
}

void PrintPreview::render() {
    if (printing_ || !laidOut_) return;
    if (fit_ != Fit::None) zoom_ = fittedZoom();
    QPagedPaintDevice* device = pages_->device();
    const double scale = zoom_ * logicalDpiX() / device->logicalDpiX();
    const qreal ratio = devicePixelRatioF();
    QImage image(QSize(int(device->width() * scale * ratio), int(device->height() * scale * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(scale, scale);
        pages_->paintPage(p, page_);
    }
    image_ = image;
    view_->setImage(image);
    updateTools();
}

void PrintPreview::zoomBy(double factor) {
    if (fit_ != Fit::None) zoom_ = fittedZoom();
    fit_ = Fit::None;
    zoom_ = std::clamp(zoom_ * factor, 0.1, 8.0);
    render();
}

void PrintPreview::setFit(Fit fit) {
    fit_ = fit;
    render();
}

void PrintPreview::showEvent(QShowEvent* event) {
    JxcDialog::showEvent(event);
    if (image_.isNull()) render();  // shown at the size it was made at: no resize painted it
}

void PrintPreview::resizeEvent(QResizeEvent* event) {
    JxcDialog::resizeEvent(event);
    if (fit_ != Fit::None && scroll_) render();
}

bool PrintPreview::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            showPage(page_ + 1);
            return true;
        case Qt::Key_PageUp:
            showPage(page_ - 1);
            return true;
        default:
            return JxcDialog::FormKeyDown(event);
    }
}

void PrintPreview::print() {
    // The print dialog sets a page of its own (a size it does not list becomes its first): the page
    // the preview shows goes back on the printer before printing.
    const QPageLayout shown = printer_.pageLayout();
    noteModalChildOpening(this);
    if (!files::printDialog(this, &printer_)) return;
    putShownPage(&printer_, shown);
    counter_->stop();
    printing_ = true;
    const bool printed = report::printOn(*pages_, printer_, 1);
    printing_ = false;
    // Printed, the preview has done its work; stopped, it stays to be printed again.
    if (printed) {
        accept();
        return;
    }
    pages_->layOutOn(&printer_);
    if (!pages_->counted()) counter_->start();
    page_ = std::min(page_, std::max(0, pages_->pagesKnown() - 1));
    render();
}

void PrintPreview::pageSetup() {
    noteModalChildOpening(this);
    QPageSetupDialog setup(&printer_, this);
    if (setup.exec() != QDialog::Accepted) return;
    pages_->layOutOn(&printer_);
    page_ = 0;
    if (!pages_->counted()) counter_->start();
    render();
}

}  // namespace jxc
