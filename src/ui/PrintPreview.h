#pragma once
// The print preview of a sheet (a document or a list on A4): it lays out and paints only the page it
// shows, so a list of any length opens on its first page at once and is counted while it is shown.
// Its tool bar: 打印 (prints the page the preview shows, on the page set up in it), 页面设置, the page
// arrows with the page number and the page count, the zoom, 退出. A receipt's roll has its own preview
// (report::previewRoll).

#include "ui/JxcDialog.h"
#include "ui/PrintPages.h"

#include <QImage>
#include <QPrinter>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace jxc {

class PrintPreview : public JxcDialog {
    Q_OBJECT
public:
    // `layOutHere`: the pages are laid out and page 1 painted before the constructor returns; else
    // only once layOutAside() has laid them out.
    PrintPreview(std::unique_ptr<report::Pages> pages, const QString& title, QWidget* parent = nullptr,
                 bool layOutHere = true);
    ~PrintPreview() override;

    // Shows the preview over the active window until it is closed. A list is laid out aside first
    // (report::layOutAside), with a progress and 取消 should it take a moment; stopped, nothing shows.
    static void run(std::unique_ptr<report::Pages> pages, const QString& title);
    // Lays the pages out aside and shows page 1; false when stopped.
    bool layOutAside();

    int shownPage() const { return page_; }  // from 0
    void showPage(int page);
    report::Pages* pages() const { return pages_.get(); }
    QPrinter* printer() { return &printer_; }
    // The page as shown now (tests, screenshots).
    QImage shownImage() const { return image_; }

    QAction* actPrint = nullptr;
    QAction* actSetup = nullptr;
    QAction* actFirst = nullptr;
    QAction* actPrevious = nullptr;
    QAction* actNext = nullptr;
    QAction* actLast = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actZoomOut = nullptr;
    QAction* actFitWidth = nullptr;
    QAction* actFitPage = nullptr;
    QAction* actExit = nullptr;
    QSpinBox* pageBox = nullptr;
    QLabel* pageCount = nullptr;

    void print();
    void pageSetup();

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Fit { Width, Page, None };
    void countOn();
    void showFirstPage();
    bool layOutAsideFirst(bool paint);
    // Counts until page `page` is known (all pages when negative) with a progress; false when stopped.
    bool countTo(int page);
    void updateTools();
    void render();
    void zoomBy(double factor);
    void setFit(Fit fit);
    double fittedZoom() const;

    std::unique_ptr<report::Pages> pages_;
    QPrinter printer_;
    int page_ = 0;
    double zoom_ = 1;
    Fit fit_ = Fit::Width;
    QImage image_;
    QScrollArea* scroll_ = nullptr;
    class PageView* view_ = nullptr;
    QTimer* counter_ = nullptr;
    // A print job in progress: its progress box lets events through, and the page it lays out must
    // not be counted or painted for the preview meanwhile.
    bool printing_ = false;
    bool laidOut_ = false;
};

}  // namespace jxc
