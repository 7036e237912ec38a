#include "ui/Charts.h"

#include "ui/DisplayFormat.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsItem>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <utility>

namespace jxc {

namespace {
const QList<QColor>& palette() {
    static const QList<QColor> colours = {QColor(0xE6, 0x4B, 0x3C), QColor(0x34, 0x98, 0xDB), QColor(0x2E, 0xCC, 0x71),
                                          QColor(0xF1, 0xC4, 0x0F), QColor(0x9B, 0x59, 0xB6), QColor(0x1A, 0xBC, 0x9C),
                                          QColor(0xE6, 0x7E, 0x22), QColor(0x34, 0x49, 0x5E), QColor(0xD3, 0x54, 0x00),
                                          QColor(0x7F, 0x8C, 0x8D)};
    return colours;
}
int paletteSize() { return int(palette().size()); }
QColor paletteColour(int i) { return palette()[i % paletteSize()]; }
}  // namespace

// The value of each bar of a coloured bar series, at the middle of its bar as Qt puts a bar's label.
class BarMarks : public QGraphicsItem {
public:
    BarMarks(QChart* chart, QAbstractSeries* series, QList<double> values, QList<QColor> colours, const QFont& font)
        : QGraphicsItem(chart),
          chart_(chart),
          series_(series),
          values_(std::move(values)),
          colours_(std::move(colours)),
          font_(font) {
        setZValue(1000);  // over the bars
    }
    QRectF boundingRect() const override { return chart_->plotArea().adjusted(-100, -30, 100, 30); }
    void follow() {
        prepareGeometryChange();
        update();
    }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        p->setFont(font_);
        const QFontMetricsF metrics(font_);
        for (int i = 0; i < values_.size(); ++i) {
            const QString text = QString::number(values_[i], 'g', 6);
            const QPointF at = chart_->mapToPosition(QPointF(i, values_[i] / 2), series_);
            const qreal w = metrics.horizontalAdvance(text) + 2;
            p->setPen(colours_.value(i));
            p->drawText(QRectF(at.x() - w / 2, at.y() - metrics.height() / 2, w, metrics.height()), Qt::AlignCenter,
                        text);
        }
    }

private:
    QChart* chart_;
    QAbstractSeries* series_;
    QList<double> values_;
    QList<QColor> colours_;
    QFont font_;
};

Chart::Chart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
}

// The chart deletes the marks with its items, and moves its plot area while it goes.
Chart::~Chart() { disconnect(marksFollow_); }

void Chart::clearSeries() {
    disconnect(marksFollow_);
    delete std::exchange(marks_, nullptr);
    chart()->removeAllSeries();
    for (QAbstractAxis* a : chart()->axes()) {
        chart()->removeAxis(a);
        delete a;
    }
    kinds_.clear();
    points_.clear();
}

void Chart::setTitle(const QString& title) { chart()->setTitle(title); }

void Chart::setLegendVisible(bool on) { chart()->legend()->setVisible(on); }

void Chart::setLeftAxisTitle(const QString& title) {
    leftTitle_ = title;
    for (QAbstractAxis* a : chart()->axes(Qt::Vertical)) a->setTitleText(title);
}

void Chart::addSeries(Kind kind, const Rows& rows, const QString& labelField, const QString& valueField,
                      const QString& name) {
    addSeries(kind, chartPoints(rows, labelField, valueField, kind != Line ? options_.topCategories : 0), name);
}

void Chart::addSeries(Kind kind, const ChartPoints& pts, const QString& name) {
    QStringList labels;
    for (const auto& p : pts) labels << p.first;

    if (kind == Pie) {
        auto* s = new QPieSeries;
        s->setName(name);
        double total = 0;
        for (const auto& p : pts) total += p.second;
        for (int i = 0; i < pts.size(); ++i) {
            QPieSlice* slice = s->append(pts[i].first, pts[i].second);
            if (options_.percentMarks) {
                // A whole of nothing shows every share as 0%, never a division error.
                const double share = total != 0 ? pts[i].second * 100 / total : 0;
                slice->setLabel(pts[i].first + QStringLiteral(" ") + formatFloat(share, QStringLiteral("0.##")) +
                                QStringLiteral("%"));
                slice->setLabelVisible(true);
            } else if (options_.valueMarks) {
                slice->setLabel(pts[i].first + QStringLiteral(" ") + formatFloat(pts[i].second, options_.valueFormat));
                slice->setLabelVisible(true);
            }
            if (options_.colourEach) slice->setColor(paletteColour(i));
        }
        chart()->addSeries(s);
    } else if (kind == Bar) {
        // One set per palette colour, stacked: each bar is in the set of its colour, 0 in the
        // others. (A set per bar would draw bars x bars segments: seconds for a few hundred.)
        QAbstractBarSeries* s = options_.colourEach ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                                    : static_cast<QAbstractBarSeries*>(new QBarSeries);
        s->setName(name);
        if (options_.colourEach) {
            const int sets = int(std::min<qsizetype>(pts.size(), paletteSize()));
            for (int k = 0; k < sets; ++k) {
                auto* set = new QBarSet(pts[k].first);
                for (int j = 0; j < pts.size(); ++j) *set << (j % paletteSize() == k ? pts[j].second : 0.0);
                set->setColor(paletteColour(k));
                s->append(set);
            }
        } else {
            auto* set = new QBarSet(name);
            for (const auto& p : pts) *set << p.second;
            s->append(set);
        }
        // Qt labels every bar of every set, a coloured bar's nine zeros too: ten labels a bar took most
        // of a second for a year of days. A coloured series' values are drawn by one item instead.
        if (options_.valueMarks && !options_.colourEach) {
            s->setLabelsVisible(true);
            s->setLabelsFormat(QStringLiteral("@value"));
        }
        chart()->addSeries(s);
        attachCategoryAxes(labels);
        for (QAbstractAxis* a : chart()->axes()) s->attachAxis(a);
        if (options_.valueMarks && options_.colourEach && !pts.isEmpty()) {
            QList<double> values;
            QList<QColor> colours;
            for (int j = 0; j < pts.size(); ++j) {
                values << pts[j].second;
                colours << s->barSets().at(j % s->count())->labelColor();
            }
            marks_ = new BarMarks(chart(), s, values, colours, s->barSets().value(0)->labelFont());
            marksFollow_ = connect(chart(), &QChart::plotAreaChanged, this, [this] {
                if (marks_) marks_->follow();
            });
        }
        // An empty chart, or bars all of one value, has no span to round: it spans from 0 (or 0 to 1).
        for (QAbstractAxis* a : chart()->axes(Qt::Vertical))
            if (auto* y = qobject_cast<QValueAxis*>(a)) {
                double low = y->min(), high = y->max();
                if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0;
                if (high <= low) {
                    low = std::min(low, 0.0);
                    high = std::max(high, 0.0);
                    y->setRange(low, high > low ? high : low + 1);
                }
                y->applyNiceNumbers();
            }
    } else {
        auto* s = new QLineSeries;
        s->setName(name);
        for (int i = 0; i < pts.size(); ++i) {
            s->append(i, pts[i].second);
            if (options_.colourEach)
                s->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, paletteColour(i));
        }
        QPen pen = s->pen();
        pen.setWidth(options_.lineWidth);
        s->setPen(pen);
        if (options_.valueMarks) {
            s->setPointsVisible(true);
            s->setPointLabelsVisible(true);
            s->setPointLabelsFormat(QStringLiteral("@yPoint"));
        }
        chart()->addSeries(s);
        // Points sit at 0..n-1; a category axis with the labels names them.
        auto* x = new QBarCategoryAxis;
        x->append(labels);
        auto* y = new QValueAxis;
        y->setTitleText(leftTitle_);
        for (QAbstractAxis* a : chart()->axes()) {
            chart()->removeAxis(a);
            delete a;
        }
        chart()->addAxis(x, Qt::AlignBottom);
        chart()->addAxis(y, Qt::AlignLeft);
        s->attachAxis(y);
        auto* xv = new QValueAxis;  // hidden numeric axis that places the points
        xv->setRange(-0.5, std::max<qsizetype>(1, pts.size()) - 0.5);
        xv->setVisible(false);
        chart()->addAxis(xv, Qt::AlignBottom);
        s->attachAxis(xv);
        // The value axis spans 0, so that one point or equal values still have a range to sit in.
        double low = 0, high = 0;
        for (const auto& p : pts) {
            low = std::min(low, p.second);
            high = std::max(high, p.second);
        }
        y->setRange(low, high > low ? high : low + 1);
        y->applyNiceNumbers();
    }
    kinds_ << kind;
    points_ << pts;
}

void Chart::attachCategoryAxes(const QStringList& labels) {
    for (QAbstractAxis* a : chart()->axes()) {
        chart()->removeAxis(a);
        delete a;
    }
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    auto* y = new QValueAxis;
    y->setTitleText(leftTitle_);
    chart()->addAxis(x, Qt::AlignBottom);
    chart()->addAxis(y, Qt::AlignLeft);
}

int Chart::seriesCount() const { return int(chart()->series().size()); }

QList<QPair<QString, double>> Chart::points(int series) const {
    return series >= 0 && series < points_.size() ? points_[series] : QList<QPair<QString, double>>();
}

Chart::Kind Chart::seriesKind(int series) const { return kinds_.value(series, Bar); }

}  // namespace jxc
