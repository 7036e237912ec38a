#pragma once
// Charts filled from rows the engine returns: bar, pie and line series (Qt Charts).

#include <QChartView>
#include <QList>
#include <QPair>
#include <QString>

#include "datalayer/ChartPoints.h"
#include "datalayer/Db.h"

namespace jxc {

class BarMarks;

class Chart : public QChartView {
    Q_OBJECT
public:
    enum Kind { Bar, Pie, Line };

    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    // Removes every series and axis.
    void clearSeries();
    void setTitle(const QString& title);
    void setLegendVisible(bool on);
    void setLeftAxisTitle(const QString& title);

    struct Options {
        bool valueMarks = true;  // each point labelled with its value
        bool colourEach = true;  // bars and slices each in their own colour
        int lineWidth = 2;
        QString valueFormat = QStringLiteral("0.##");
        // Bars and slices: above this many categories, the largest ones in their order and one
        // "其他" with the sum of the rest (0: every category).
        int topCategories = 0;
        bool percentMarks = false;  // pie slices labelled with their share of the whole instead
    };
    // Adds a series over the rows: labels from one column, values from another.
    void addSeries(Kind kind, const Rows& rows, const QString& labelField, const QString& valueField,
                   const QString& name = QString());
    // Adds a series of points as they are (already cut to the largest categories where wanted:
    // chartPointsOf, worked out where a statement's rows are read).
    void addSeries(Kind kind, const ChartPoints& pts, const QString& name = QString());
    void setOptions(const Options& o) { options_ = o; }

    int seriesCount() const;
    // The points of a series as (label, value), in order.
    QList<QPair<QString, double>> points(int series) const;
    Kind seriesKind(int series) const;

private:
    void attachCategoryAxes(const QStringList& labels);
    Options options_;
    BarMarks* marks_ = nullptr;  // the values of a coloured bar series
    QMetaObject::Connection marksFollow_;
    QString leftTitle_;
    QList<Kind> kinds_;
    QList<QList<QPair<QString, double>>> points_;
};

}  // namespace jxc
