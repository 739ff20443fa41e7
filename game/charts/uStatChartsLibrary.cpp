#include "game/charts/uStatCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QLineSeries>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

constexpr size_t MaxChartPoints = 500;

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// A value axis from 0 to at least Top, with about five ticks at whole numbers.
QValueAxis* CountAxis(const std::string& Title, double Top) {
  auto* axis = new QValueAxis;
  axis->setTitleText(Q(Title));
  const double step = std::max(1.0, std::ceil(Top / 5));
  axis->setRange(0, step * std::max(1.0, std::ceil(Top / step)));
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(0);
  axis->setTickInterval(step);
  axis->setLabelFormat("%d");
  return axis;
}

QChart* ScoreChart(const TStatChartData& D) {
  auto* chart = new QChart;
  chart->setTitle(Q(D.Texts.ScoreTitle));
  auto* score = new QLineSeries;
  score->setName(Q(D.Texts.Score));
  auto* share = new QLineSeries;
  share->setName(Q(D.Texts.Share));
  // At most MaxChartPoints points per line: beyond that each point is the mean of a run of
  // games (placed at the run's middle), since the chart has no room to tell more apart.
  int32_t top = 0;
  QList<QPointF> scores, shares;
  const size_t n = D.Scores.size();
  const size_t run = std::max<size_t>(1, (n + MaxChartPoints - 1) / MaxChartPoints);
  for (size_t first = 0; first < n; first += run) {
    const size_t last = std::min(n, first + run);
    double score = 0, share = 0;
    for (size_t i = first; i < last; ++i) {
      score += D.Scores[i];
      share += i < D.Shares.size() ? D.Shares[i] : 0.0;
      top = std::max(top, D.Scores[i]);
    }
    const double count = static_cast<double>(last - first);
    const double x = (static_cast<double>(first + last) + 1) / 2;
    scores.append({x, score / count});
    shares.append({x, 100.0 * share / count});
  }
  score->replace(scores);
  share->replace(shares);
  chart->addSeries(score);
  chart->addSeries(share);
  auto* games = new QValueAxis;
  games->setTitleText(Q(D.Texts.Game));
  const double count = std::max<double>(2, static_cast<double>(D.Scores.size()));
  games->setRange(1, count);
  games->setLabelFormat("%d");
  // Whole games only: a tick every so many games that about eight are labelled.
  games->setTickType(QValueAxis::TicksDynamic);
  games->setTickAnchor(1);
  games->setTickInterval(std::max(1.0, std::ceil((count - 1) / 8)));
  chart->addAxis(games, Qt::AlignBottom);
  QValueAxis* scoreAxis = CountAxis(D.Texts.Score, top);
  chart->addAxis(scoreAxis, Qt::AlignLeft);
  // The legend names the share; its axis is labelled in per cent.
  auto* shareAxis = new QValueAxis;
  shareAxis->setRange(0, 100);
  shareAxis->setLabelFormat("%d %%");
  chart->addAxis(shareAxis, Qt::AlignRight);
  score->attachAxis(games);
  score->attachAxis(scoreAxis);
  share->attachAxis(games);
  share->attachAxis(shareAxis);
  return chart;
}

// Bars of Counts with one category label per bar.
QChart* BarChart(const std::string& Title, const std::string& SetName, const QStringList& Categories,
                 const std::vector<int64_t>& Counts, const std::string& AxisX, const std::string& AxisY) {
  auto* chart = new QChart;
  chart->setTitle(Q(Title));
  auto* set = new QBarSet(Q(SetName));
  int64_t top = 0;
  for (const int64_t n : Counts) {
    *set << static_cast<double>(n);
    top = std::max(top, n);
  }
  auto* series = new QBarSeries;
  series->append(set);
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(Categories);
  x->setTitleText(Q(AxisX));
  chart->addAxis(x, Qt::AlignBottom);
  QValueAxis* y = CountAxis(AxisY, static_cast<double>(top));
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
  chart->legend()->hide();
  return chart;
}

QChart* PointsChart(const TStatChartData& D) {
  const int32_t top = D.Scores.empty() ? 0 : *std::max_element(D.Scores.begin(), D.Scores.end());
  const THistogramClasses classes = ScoreClasses(top);
  QStringList labels;
  // Each class by its lowest score, short enough for twenty bars side by side.
  for (int32_t i = 0; i < classes.Count; ++i) labels << QString::number(i * classes.Width);
  return BarChart(D.Texts.PointsTitle, D.Texts.Games, labels, ScoreHistogram(D.Scores, classes), D.Texts.Score,
                  D.Texts.Games);
}

QChart* LengthsChart(const TStatChartData& D) {
  // From the shortest length found to the longest, so the bars start where the words do.
  size_t first = 0;
  while (first < D.WordLengths.size() && D.WordLengths[first] == 0) ++first;
  QStringList labels;
  std::vector<int64_t> counts;
  for (size_t n = first; n < D.WordLengths.size(); ++n) {
    labels << QString::number(static_cast<qulonglong>(n));
    counts.push_back(D.WordLengths[n]);
  }
  return BarChart(D.Texts.LengthsTitle, D.Texts.Words, labels, counts, D.Texts.Letters, D.Texts.Words);
}

void SetChart(QTabWidget& Tabs, int Index, QChart* Chart) {
  auto* view = static_cast<QChartView*>(Tabs.widget(Index));
  QChart* old = view->chart();
  Chart->setAnimationOptions(QChart::NoAnimation);
  view->setChart(Chart);
  delete old;
  Tabs.setTabText(Index, Chart->title());
}

}  // namespace

QWidget* VorkleCreateStatCharts(QWidget* Parent) {
  auto* tabs = new QTabWidget(Parent);
  tabs->setObjectName("Charts");
  for (const char* name : {"ChartScore", "ChartPoints", "ChartLengths"}) {
    auto* view = new QChartView(new QChart, tabs);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    tabs->addTab(view, QString());
  }
  return tabs;
}

void VorkleShowStatCharts(QWidget* Charts, const TStatChartData* Data) {
  auto* tabs = qobject_cast<QTabWidget*>(Charts);
  if (!tabs || !Data || tabs->count() != 3) return;
  SetChart(*tabs, 0, ScoreChart(*Data));
  SetChart(*tabs, 1, PointsChart(*Data));
  SetChart(*tabs, 2, LengthsChart(*Data));
}
